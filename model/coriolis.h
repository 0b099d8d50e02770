// Coriolis parameter of one grid row, in 1/s.
#pragma once

#include "base/graella.h"
#include "base/opcions.h"
#include "model/planeta.h"
#include "model/espai.h"

namespace morvask::model {

// nf * 4 pi sin(latitude) / 86400, with the latitude of the row (or, with
// the equatorial option on data of both hemispheres, of a row three away),
// from the grid's lat1 and dlat.
float coriolis(const Malla& m, const Planeta& pl, const Opcions& o, int row);

// The row whose latitude row `row` takes.
int filacoriolis(const Malla& m, const Opcions& o, int row);

}  // namespace morvask::model
