// Coriolis parameter of one grid row, in 1/s.
#pragma once

// nf * 4 pi sin(latitude) / 86400, with the latitude of the row (or, with
// the equatorial option on data of both hemispheres, of a row three away).
float coriolis(int row, float dlat, float lat1, int bihemis);

// The row whose latitude row `row` takes.
int filacoriolis(int row, int bihemis);
