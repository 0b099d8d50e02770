// A line that says how far a long task has got, rewritten in place on a
// terminal only: a log or a pipe gets the summary lines alone.
#pragma once

#include <ctime>
#include <string>

#include "tools/espai.h"

namespace morvask::eines {

class Progres {
  public:
    // `eina` starts the line; `que` says what is being done, of `total`.
    Progres(const std::string& eina, const std::string& que, long total);
    // "EINA: QUE FETS/TOTAL, about N s left", from the pace so far.
    void mostra(long fets);
    // Clears the line (when one was shown).
    void acaba();
    // Whether standard error is a terminal.
    static bool terminal();

  private:
    std::string eina_, que_;
    long total_;
    std::time_t comencat_;
    bool terminal_;
};

}  // namespace morvask::eines
