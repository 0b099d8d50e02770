// The maps of a run: the shading levels over all its records, then for
// each projection the frames dealt out in turn to several GrADS processes,
// the animations and the page.
#pragma once

#include <string>

#include "tools/dibuix/treball.h"
#include "tools/espai.h"

namespace morvask::eines {

// The shading levels into `t`. Throws Error.
void escala(Treball& t);

// The maps of projection `pr` into folder `desti`. Throws Error.
void dibuixa(Treball& t, const std::string& pr, const std::string& desti);

}  // namespace morvask::eines
