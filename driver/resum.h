// The run's own morvask.run (its text is io/resum.h's) and the analysis
// time it starts from.
#pragma once

#include <string>

#include "driver/vida.h"
#include "model/previsio.h"
#include "driver/espai.h"

namespace morvask::driver {

// The analysis time that morvask-import recorded beside morvask.txt, in
// morvask.inici ("inici = YYYY-MM-DDTHH:MMZ"); "" when there is none. A
// file that holds no such time is passed over with a warning.
std::string llegirinici();

// Everything before the count of records: the settings, the grid header,
// the analysis time (`inici`, when known), and the sweep's path and the
// most threads it could use.
std::string textresum(const Previsio& p, const std::string& inici, const char* cami, int fils);

// morvask.run with `resum` (textresum), the records written, the sweep
// counts of the steps (" 812 790 ...") and how the run ended (encurs while
// it goes on), its text made in `text`: room reserved before the run (for
// textresum and the sweep counts of every step, a few megabytes in a long
// run), so that its end asks for no more memory. False when it could not
// be written.
bool escriureresum(const std::string& resum, int registres, const std::string& escombrades, Desenllac desenllac,
                   std::string& text);

}  // namespace morvask::driver
