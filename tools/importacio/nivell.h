// The pressure level of the field, whichever format holds it: the one
// asked for with --level, the file's only one, or 500 hPa, the run's own
// level, among several.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

// The index in `nivells` (hPa) of the level `demanat` (hPa; 0 when
// --level was not given), of variable `nomvar` of `entrada` in the
// messages.
size_t triarnivell(const std::vector<double>& nivells, double demanat, const std::string& nomvar,
                   const std::string& entrada);

// "500 hPa".
std::string textnivell(double hpa);

}  // namespace morvask::eines
