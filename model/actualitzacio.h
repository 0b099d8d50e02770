// The height update that closes every time step.
#pragma once

#include "base/graella.h"

// geopot += dt * X at every point of rows 1 to files, columns 1 to cols
// (the both-hemispheres case also lowers every row but the middle one,
// which it leaves as it is).
void actualitzacio(const Malla& m, int dtmin, int bihemis, const GridField& X, GridField& geopot);
