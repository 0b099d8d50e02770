// Absolute vorticity and advection forcing: fills the forcing's working
// fields (eta, detadx, detady, ug, vg) and the interior of X from geopot.
#pragma once

#include "model/previsio.h"
#include "model/espai.h"

namespace morvask::model {

// Reads the grid, the planet, the settings nf, bihemis, canvisigne and
// equador, and geopot; writes p.camps and X.
void forcament(Previsio& p);

}  // namespace morvask::model
