// What `morvask --help` prints: what the program does, its files, the
// dialogue's questions (from the table of options, so that the text asks
// what the dialogue asks), the environment, the exit statuses.
#pragma once

#include <string>

#include "driver/espai.h"

namespace morvask::driver {

std::string textajuda();

}  // namespace morvask::driver
