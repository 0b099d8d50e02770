// The file that the NetCDF library writes, beside the output and renamed
// over it only once it is whole: a full disk, a failure or a signal leaves
// an earlier output as it was. While it lives, a signal that ends the tool
// removes it first, then ends the tool as it would have ended without the
// handler (a signal ignored when the tool started stays ignored); a
// failure removes it as the stack unwinds.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

class Temporal {
  public:
    // Beside `sortida`; throws ErrorEina when it cannot be created.
    explicit Temporal(const std::string& sortida);
    ~Temporal();
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

    const std::string& cami() const { return cami_; }
    // Renames it over the output: 0, or the errno of the failure, when
    // the temporary file is gone too. Signals no longer touch it.
    int acabar();

  private:
    std::string cami_;
    bool viu_ = true;
};

}  // namespace morvask::eines
