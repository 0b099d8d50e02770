/*
 * Chooses which rows and columns of a file's grid make up the box to import. Both axes go through
 * seleccio, which filters, sorts, thins and checks one axis and returns indices into the file's
 * own order, so the caller can fetch values however the file is laid out. triarcaixa supplies the
 * limits, whole axes where no box was given, and then holds the result to between 3 and 199 points
 * a side.
 */
#include "tools/importacio/caixa.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

const size_t MAXIM = 199;

// Indices of the regular axis `c` that lie in [a, b] (after stride), in
// increasing coordinate; sets the first coordinate and the step.
std::vector<size_t> seleccio(const std::vector<double>& c, double a, double b, bool circular, long pas, const char* nom,
                             double* inici, double* increment) {
    std::vector<std::pair<double, size_t>> dins;
    for (size_t k = 0; k < c.size(); k++) {
        double x = c[k];
        if (circular) {
            // Longitudes wrap: bring each into [a, a + 360).
            x = a + std::fmod(std::fmod(x - a, 360.0) + 360.0, 360.0);
            // Rounding can leave a point just west of `a` almost a full turn away: a - 1e-10
            // becomes a + 360 - 1e-10. Taking the turn off puts it back at the western edge, where
            // the tolerance below accepts it.
            if (x >= a + 360.0 - 1e-9) x -= 360.0;
        }
        if (x >= a - 1e-6 && x <= b + 1e-6) dins.push_back({x, k});
    }
    std::sort(dins.begin(), dins.end());
    // A longitude given at both ends of the circle (0 and 360) is one
    // column: the first is kept.
    if (circular)
        dins.erase(std::unique(dins.begin(), dins.end(),
                               [](const std::pair<double, size_t>& p, const std::pair<double, size_t>& q) {
                                   // Sorting has put equal coordinates side by side, the lower
                                   // index first, so comparing neighbours is enough.
                                   return std::fabs(q.first - p.first) < 1e-6;
                               }),
                   dins.end());
    std::vector<size_t> tria;
    std::vector<double> x;
    // The stride counts from the lowest coordinate kept, after sorting and removing duplicates,
    // not from the file's first index. With `pas` 10, 25 points give positions 0, 10 and 20. `pas`
    // must be at least 1 for the loop to advance.
    for (size_t k = 0; k < dins.size(); k += pas) {
        tria.push_back(dins[k].second);
        x.push_back(dins[k].first);
    }
    if (tria.empty()) throw ErrorEina(std::string("no ") + nom + " of the file lies in the box asked for");
    *inici = x[0];
    *increment = x.size() > 1 ? x[1] - x[0] : 1.0;
    if (*increment < 1e-9)
        throw ErrorEina(std::string("two of the ") + nom + " are equal (a step of 0): morvask needs a regular grid");
    // Each gap is compared with the first, within a thousandth of it: for a step of 0.25 degrees,
    // 0.00025.
    for (size_t k = 1; k < x.size(); k++)
        if (std::fabs(x[k] - x[k - 1] - *increment) > 1e-3 * std::fabs(*increment))
            throw ErrorEina(std::string("the ") + nom + " are not evenly spaced: morvask needs a regular grid");
    return tria;
}

}  // namespace

Caixa triarcaixa(const std::vector<double>& lats, const std::vector<double>& lons, const Demanda& o) {
    Caixa c;
    c.files =
        seleccio(lats, o.caixalat ? o.s : -90, o.caixalat ? o.n : 90, false, o.pas, "latitudes", &c.lat0, &c.dlat);
    // Without --lon the circle is opened at the file's own lowest longitude, so a file from -180
    // keeps its numbering. An empty axis gets 0 here and is refused in seleccio.
    double w0 = lons.empty() ? 0 : *std::min_element(lons.begin(), lons.end());
    c.cols =
        seleccio(lons, o.caixalon ? o.w : w0, o.caixalon ? o.e : w0 + 360, true, o.pas, "longitudes", &c.lon0, &c.dlon);
    const size_t nf = c.files.size(), ncols = c.cols.size();
    // The suggested stride is the size divided by 199, rounded up, for the worse axis. At stride
    // 1, 721 rows ask for 4 and 1440 columns for 8, so it says 8, which leaves 180 columns.
    if (nf > MAXIM || ncols > MAXIM)
        throw ErrorEina("the grid would be " + std::to_string(nf) + " rows x " + std::to_string(ncols) +
                        " columns; morvask takes at most 199 x 199: use a smaller --lat/--lon box or --stride " +
                        std::to_string(std::max((nf + MAXIM - 1) / MAXIM, (ncols + MAXIM - 1) / MAXIM)));
    if (nf < 3 || ncols < 3)
        throw ErrorEina("the grid would be " + std::to_string(nf) + " rows x " + std::to_string(ncols) +
                        " columns; morvask needs at least 3 x 3");
    return c;
}

}  // namespace morvask::eines
