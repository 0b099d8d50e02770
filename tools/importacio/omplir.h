// The missing points of the box: refused, or on request filled from
// their neighbours, since the run needs a height at every point.
#pragma once

#include <cstddef>

#include "tools/espai.h"
#include "tools/importacio/lectura.h"

namespace morvask::eines {

// Fails when every point is missing, or some are and `omplir` is false;
// otherwise fills them. The number filled (0 when none was missing).
size_t omplirbuits(Camp& camp, bool omplir);

}  // namespace morvask::eines
