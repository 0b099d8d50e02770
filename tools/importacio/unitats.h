// What turns a field's values into metres, by their units, whichever
// format they come in: heights are taken as they are, geopotential is
// divided by the standard gravity.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

const double GRAVETAT = 9.80665;  // m s-2, the standard gravity of geopotential

// 1 for heights (m, gpm, ...), GRAVETAT for geopotential (m2 s-2, m**2
// s**-2, ...), 0 for units that are neither.
double divisorunitats(const std::string& unitats);

}  // namespace morvask::eines
