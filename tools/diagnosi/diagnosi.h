// The diagnostics of a run's time levels: the area-weighted mean, the
// extremes and the change of the heights since the analysis, and the
// kinetic energy, enstrophy and strongest wind of the geostrophic flow,
// each level on its own. The browser page computes the same, in the same
// order, so that both give the same numbers.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

// The grid of the records: `files` rows from `lat1` every `dlat` degrees
// (dlat < 0: north to south), `cols` columns from `lon1` every `dlon`.
struct Graella {
    int cols = 0, files = 0;
    double lon1 = 0, dlon = 0, lat1 = 0, dlat = 0;
};

// The numbers of one level. Each is NaN or infinite where the level gives
// no finite value (the writers then leave the field empty).
struct Diagnosi {
    double mitjana = 0, minim = 0, maxim = 0;  // heights, m
    double canvi = 0;                          // root-mean-square change since level 1, m
    double energia = 0;                        // kinetic energy per unit mass, m2 s-2
    double enstrofia = 0;                      // s-2
    double ventmaxim = 0;                      // m s-1
    bool fisic = false;                        // fisic() of tools/comu/fisic.h says si
};

// The model's gravity, the Earth's radius and rotation rate.
constexpr double GRAVETAT = 9.81;
constexpr double RADI = 6371000.0;
constexpr double OMEGA = 7.2921e-5;
// Within this many degrees of the equator the geostrophic wind is not
// defined (f vanishes there), so the flow's numbers leave those rows out.
constexpr double BANDAEQUATORIAL = 15.0;

// The latitude of row j (from 1), in degrees, and its weight, the cosine.
double latitud(const Graella& g, int j);
std::vector<double> pesos(const Graella& g);

// Mean, lowest and highest height of the level `z` (files x cols, row by
// row), the mean weighted by `w` (pesos). A NaN anywhere makes all three
// NaN.
struct Alcades {
    double mitjana, minim, maxim;
};
Alcades alcades(const Graella& g, const std::vector<double>& w, const float* z);

// The weighted root-mean-square of z - z1.
double canvi(const Graella& g, const std::vector<double>& w, const float* z, const float* z1);

// The geostrophic flow of the level on the interior points outside the
// equatorial band, for a rotation `rotacio` times the Earth's. NaN all
// three when no point is left.
struct Flux {
    double energia, enstrofia, ventmaxim;
};
Flux flux(const Graella& g, const std::vector<double>& w, double rotacio, const float* z);

// Level `z` against the analysis `z1`.
Diagnosi diagnosi(const Graella& g, const std::vector<double>& w, double rotacio, const float* z, const float* z1);

}  // namespace morvask::eines
