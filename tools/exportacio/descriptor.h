// morvask-temps.ctl: the run's descriptor with a time axis of one time per
// record from the run's real start, as morvask-plot writes it, for
// opening in GrADS.
#pragma once

#include <string>

#include "tools/espai.h"
#include "tools/exportacio/lectura.h"

namespace morvask::eines {

void escriuredescriptor(const std::string& cami, const Run& r);

}  // namespace morvask::eines
