// A run's descriptor and data as the tools read them: whole, each within
// its bound (a FIFO or a device in a run's folder must not hang a tool),
// the descriptor with its grid.
#pragma once

#include <string>

#include "io/temps.h"
#include "tools/espai.h"

namespace morvask::eines {

struct FitxersRun {
    Ctl ctl;            // DIR/morvask.ctl, with its XDEF and YDEF
    std::string dades;  // DIR/morvask.dat
};

// Throws ErrorEina: a file missing or unreadable, a descriptor without
// XDEF and YDEF lines.
FitxersRun llegirfitxersrun(const std::string& dir);

}  // namespace morvask::eines
