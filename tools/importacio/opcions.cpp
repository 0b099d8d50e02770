#include "tools/importacio/opcions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "io/instant.h"

namespace morvask::eines {
namespace {

const char* ABANS =
    "Writes morvask.txt (the input of morvask) from a GRIB (edition 1 or 2) or\n"
    "NetCDF file of geopotential height (m, gpm) or geopotential (m2 s-2,\n"
    "divided by 9.80665), told apart by their content. Of several pressure\n"
    "levels, 500 hPa is read unless --level says another.\n"
    "A GRIB field must be on a regular latitude-longitude grid; --var, --level\n"
    "and --time choose among its messages.\n"
    "A NetCDF variable must have latitude and longitude as its last two\n"
    "dimensions; a time dimension is indexed with --time, a pressure one with\n"
    "--level, any other dimension must have a single value.\n";

const char* DESPRES = "morvask takes at most 199 x 199 points: use a smaller box or --stride.\n";

// A count or an index: at most the most values that a dimension of the
// classic formats holds, so that no count wraps on its way to the library.
const long MAXIMINDEX = 2147483647;

// --time as a date, in the form of morvask.inici ("1987-01-03T00:00Z"), or
// "" when it is an index. The minutes may be left out.
std::string datademanada(const std::string& text) {
    if (text.find('-') == std::string::npos || text.empty() || text[0] == '-') return "";
    std::string t = text;
    if (t.size() == 14 && t[10] == 'T' && t[13] == 'Z') t.insert(13, ":00");
    Instant i;
    if (!llegirinstant(t, &i))
        throw ErrorLinia("--time needs an index or a time such as 1987-01-03T00Z, not '" + text + "'");
    return textinstant(i);
}

// The digits of a time index, in the same form and with the same message
// as the layer's whole numbers, which --time is when it is not a date.
long index(const std::string& v) {
    long long n = -1;
    if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos) {
        errno = 0;
        n = std::strtoll(v.c_str(), nullptr, 10);
        if (errno == ERANGE) n = -1;
    }
    if (n < 0 || n > MAXIMINDEX)
        throw ErrorLinia("--time needs a whole number from 0 to " + std::to_string(MAXIMINDEX) + ", not '" + v + "'");
    return static_cast<long>(n);
}

// "A,B": two numbers and a comma, nothing else.
bool parell(const std::string& v, double* a, double* b) {
    const char* s = v.c_str();
    char* fi;
    *a = std::strtod(s, &fi);
    if (fi == s || *fi != ',') return false;
    const char* s2 = fi + 1;
    *b = std::strtod(s2, &fi);
    return fi != s2 && *fi == '\0';
}

}  // namespace

Linia linia(Demanda* o) {
    Linia l("morvask-import");
    l.abans(ABANS)
        .despres(DESPRES)
        .columna(15)
        .ambajudaiversio()
        .text("--var", "NAME", "variable to read, e.g. gh or z (default: the only one)", &o->nomvar)
        .funcio("--time", "N",
                "time index, from 0 (default: 0), or the time itself,\n"
                "YYYY-MM-DDTHHZ or YYYY-MM-DDTHH:MMZ (e.g. 1987-01-03T00Z)",
                [o](const std::string& v) {
                    o->data = datademanada(v);
                    if (o->data.empty()) o->temps = index(v);
                })
        .real("--level", "HPA", "pressure level in hPa (default: the only one, or 500)", &o->nivell, 0.01, 1100, "hPa")
        .funcio("--lat", "S,N", "latitude box in degrees (default: all)",
                [o](const std::string& v) {
                    if (!parell(v, &o->s, &o->n) || !(o->s <= o->n && o->s >= -90 && o->n <= 90))
                        throw ErrorLinia(
                            "--lat needs SOUTH,NORTH in degrees from -90 to 90, south first, e.g. --lat 20,80");
                    o->caixalat = true;
                })
        .funcio("--lon", "W,E", "longitude box in degrees, may cross 0 or 180 (default: all)",
                [o](const std::string& v) {
                    if (!parell(v, &o->w, &o->e) || !(std::fabs(o->w) <= 360 && std::fabs(o->e) <= 360))
                        throw ErrorLinia("--lon needs WEST,EAST in degrees from -360 to 360, e.g. --lon -60,40");
                    if (o->e < o->w) o->e += 360;  // a box that crosses the date line, e.g. 150,-120
                    o->caixalon = true;
                })
        .enter("--stride", "K", "keep every K-th point along both axes (default: 1)", &o->pas, 1, MAXIMINDEX)
        .indicador("--fill", "fill missing values from their neighbours", &o->omplir)
        .text("--units", "U", "units of the variable when the file does not say", &o->unitats)
        .text("-o", "FILE",
              "output file (default: morvask.txt); the analysis time\n"
              "goes to morvask.inici in the same directory",
              &o->sortida)
        .posicional("INPUT", "input file", &o->entrada, true);
    return l;
}

}  // namespace morvask::eines
