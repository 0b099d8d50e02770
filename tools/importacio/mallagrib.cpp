#include "tools/importacio/mallagrib.h"

#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

std::string quina(const std::string& t) {
    if (t == "reduced_gg") return "a reduced Gaussian grid";
    if (t == "regular_gg") return "a regular Gaussian grid";
    if (t == "reduced_ll") return "a reduced latitude-longitude grid";
    if (t.rfind("rotated", 0) == 0 || t.rfind("reduced_rotated", 0) == 0) return "a rotated grid";
    return "a projected grid";
}

}  // namespace

void comprovarmalla(const std::string& tipus, const std::string& nomvar, const std::string& entrada) {
    if (tipus == "regular_ll") return;
    const std::string cap = nomvar + " in " + entrada;
    if (tipus == "sh" || tipus.find("_sh") != std::string::npos)
        throw ErrorEina(cap + " is spectral (" + tipus +
                        "), not values on a grid: morvask needs a regular latitude-longitude grid; transform and "
                        "interpolate it first, e.g. cdo remapbil,r360x181 -sp2gp " +
                        entrada + " z500.nc");
    throw ErrorEina(cap + " is on " + quina(tipus) + " (" + tipus +
                    "): morvask needs a regular latitude-longitude grid; interpolate it first, e.g. cdo "
                    "remapbil,r360x181 " +
                    entrada + " z500.nc");
}

size_t MallaGrib::index(size_t j, size_t i) const {
    const size_t ni = g.ni, nj = g.nj;
    if (g.jconsecutiu) {
        if (g.alternades && i % 2) j = nj - 1 - j;
        return i * nj + j;
    }
    if (g.alternades && j % 2) i = ni - 1 - i;
    return j * ni + i;
}

MallaGrib mallade(const GeometriaGrib& g, size_t nvalors, const std::string& nomvar, const std::string& entrada) {
    const std::string cap = nomvar + " in " + entrada;
    if (g.ni < 1 || g.nj < 1 || static_cast<unsigned long long>(g.ni) * g.nj != nvalors)
        throw ErrorEina(cap + " is corrupt: it holds " + std::to_string(nvalors) + " values for a grid of " +
                        std::to_string(g.ni) + " x " + std::to_string(g.nj) + " points");
    MallaGrib m;
    m.g = g;
    // The first and last points, not the increments, place the rows and
    // columns: edition 1 gives both in thousandths of a degree, and a
    // rounded increment would drift across a wide grid.
    const double dlat = g.nj > 1 ? (g.la2 - g.la1) / (g.nj - 1) : 0;
    for (long j = 0; j < g.nj; j++) m.lats.push_back(g.la1 + j * dlat);
    // Longitudes go round: east from the first point to the last, or
    // west when i scans negatively. A first point east of the last is
    // taken a turn west, so that the longitudes rise without a jump, as
    // they do in the NetCDF file that CDO makes of the message.
    double primera = g.lo1, amplada = g.lo2 - g.lo1;
    if (!g.inegatiu) {
        if (amplada < 0) primera -= 360;
        while (amplada < 0) amplada += 360;
        if (amplada == 0 && g.ni > 1) amplada = 360;
    } else {
        while (amplada > 0) amplada -= 360;
        if (amplada == 0 && g.ni > 1) amplada = -360;
    }
    const double dlon = g.ni > 1 ? amplada / (g.ni - 1) : 0;
    for (long i = 0; i < g.ni; i++) m.lons.push_back(primera + i * dlon);
    return m;
}

}  // namespace morvask::eines
