// Where a descriptor template comes from, for the message of a run that
// finds no morvask.ctl: the installed one beside the program
// (PREFIX/share/morvask), or the source tree's example where the program
// was built.
#pragma once

#include <string>

#include "driver/espai.h"

namespace morvask::driver {

// The template's path, or "" when neither is there.
std::string plantilla();

}  // namespace morvask::driver
