/*
 * Derives the geostrophic wind and its vorticity from the heights by centred differences, then
 * averages energy and enstrophy with the row weights. Edge rows and columns serve only as
 * neighbours.
 */
#include <cmath>
#include <limits>

#include "tools/diagnosi/diagnosi.h"

namespace morvask::eines {

Flux flux(const Graella& g, const std::vector<double>& w, double rotacio, const float* z) {
    const double omega = OMEGA * rotacio;
    // Keeps the sign of dlat, so the slopes point north whichever way the rows run.
    const double dy = RADI * g.dlat * M_PI / 180;
    auto at = [&](int j, int i) -> double { return z[static_cast<size_t>(j - 1) * g.cols + (i - 1)]; };
    double energia = 0, enstrofia = 0, pes = 0, ventmaxim = 0;
    bool algun = false, nan = false;
    for (int j = 2; j <= g.files - 1; j++) {
        double lat = latitud(g, j);
        if (std::fabs(lat) < BANDAEQUATORIAL) continue;
        double phi = lat * M_PI / 180;
        // Negative south of the equator, which turns the wind round there. At 45 degrees with
        // rotacio 1 it is about 1.03e-4, and `gf` about 95000.
        double f = 2 * omega * std::sin(phi);
        double dx = RADI * std::cos(phi) * g.dlon * M_PI / 180;
        double gf = GRAVETAT / f;
        for (int i = 2; i <= g.cols - 1; i++) {
            double u = -gf * (at(j + 1, i) - at(j - 1, i)) / (2 * dy);
            double v = gf * (at(j, i + 1) - at(j, i - 1)) / (2 * dx);
            double zeta = gf * ((at(j, i + 1) - 2 * at(j, i) + at(j, i - 1)) / (dx * dx) +
                                (at(j + 1, i) - 2 * at(j, i) + at(j - 1, i)) / (dy * dy));
            energia += w[j - 1] * ((u * u + v * v) / 2);
            enstrofia += w[j - 1] * ((zeta * zeta) / 2);
            pes += w[j - 1];
            double vent = std::sqrt(u * u + v * v);
            // A NaN loses every comparison, so the maximum alone would hide it; the sums carry it
            // by themselves.
            nan = nan || std::isnan(vent);
            if (!algun || vent > ventmaxim) ventmaxim = vent;
            algun = true;
        }
    }
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    if (!algun) return {NaN, NaN, NaN};
    return {energia / pes, enstrofia / pes, nan ? NaN : ventmaxim};
}

}  // namespace morvask::eines
