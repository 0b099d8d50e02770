// The height update that closes every time step.
#pragma once

#include "base/graella.h"
#include "model/espai.h"

namespace morvask::model {

// geopot += dt * X at every point of rows 1 to files, columns 1 to cols
// (the both-hemispheres case also lowers every row but the middle one,
// which it leaves as it is).
void actualitzacio(const Malla& m, int dtmin, int bihemis, const GridField& X, GridField& geopot);

}  // namespace morvask::model
