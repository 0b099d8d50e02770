// The seven working fields of a time step, created once by the driver and
// reused by every step: those of the forcing, written before they are read
// in each step, and those of the solve.
#pragma once

#include "base/graella.h"
#include "model/espai.h"

namespace morvask::model {

struct Camps {
    GridField eta, detadx, detady, ug, vg;  // forcing
    GridField forc, resid;                  // solve
};

}  // namespace morvask::model
