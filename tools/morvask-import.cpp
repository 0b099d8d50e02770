// morvask-import: writes morvask.txt, the run's input field, from a NetCDF
// file of 500 hPa heights or geopotential (a reanalysis, a model run, an
// analysis converted with CDO).
//
// The program's grid is regular, south to north or north to south as the
// header says, at most 199 x 199 points, and every point needs a height, so
// the box is cut out here, latitudes are put in ascending order, and
// missing values are either refused or filled on request.
//
// The time of the analysis goes to morvask.inici beside morvask.txt, for
// the run to record, so that the maps and the NetCDF file of the forecast
// carry the real dates.
#include <netcdf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/versio.h"
#include "io/fitxers.h"
#include "io/horainici.h"
#include "io/instant.h"
#include "io/sortides.h"
#include "tools/espai.h"

namespace morvask::eines {
namespace {

const char* AJUDA =
    "Usage: morvask-import [options] INPUT.nc\n"
    "\n"
    "Writes morvask.txt (the input of morvask) from a NetCDF file of 500 hPa\n"
    "geopotential height (m) or geopotential (m2 s-2, divided by 9.80665).\n"
    "The variable must have latitude and longitude as its last two\n"
    "dimensions; a time dimension is indexed with --time, any other\n"
    "dimension must have a single value (select the 500 hPa level first,\n"
    "e.g. with cdo sellevel,500).\n"
    "\n"
    "Options:\n"
    "  --var NAME     variable to read (default: the only one on lat and lon)\n"
    "  --time N       time index, from 0 (default: 0), or the time itself,\n"
    "                 YYYY-MM-DDTHHZ or YYYY-MM-DDTHH:MMZ (e.g. 1987-01-03T00Z)\n"
    "  --lat S,N      latitude box in degrees (default: all)\n"
    "  --lon W,E      longitude box in degrees, may cross 0 or 180 (default: all)\n"
    "  --stride K     keep every K-th point along both axes (default: 1)\n"
    "  --fill         fill missing values from their neighbours\n"
    "  --units U      units of the variable when the file does not say\n"
    "  -o FILE        output file (default: morvask.txt); the analysis time\n"
    "                 goes to morvask.inici in the same directory\n"
    "  --help         show this text\n"
    "  --version      show the version (alone)\n"
    "\n"
    "morvask takes at most 199 x 199 points: use a smaller box or --stride.\n";

// Applies to each axis after the box and the stride. main checks it and also divides by it to work
// out the stride it suggests.
const int MAXIM = 199;
const double GRAVETAT = 9.80665;  // m s-2, the standard gravity of geopotential

// Does not return, so the callers need no cleanup or return value after it. std::exit does not
// unwind main: an open NetCDF handle is left to the end of the process.
[[noreturn]] void error(const std::string& missatge) {
    std::fprintf(stderr, "morvask-import: %s\n", missatge.c_str());
    std::exit(1);
}

// For netCDF calls whose failure must end the run. Where a failure is an ordinary answer (an
// absent attribute, a dimension without a coordinate variable), the callers compare with NC_NOERR
// themselves.
void nc(int estat, const std::string& que) {
    if (estat != NC_NOERR) error(que + ": " + nc_strerror(estat));
}

// An absent attribute and one that is not of type NC_CHAR both give "", so callers cannot tell
// them apart and treat both as not given.
std::string atribut(int f, int v, const char* nom) {
    size_t n;
    nc_type tipus;
    if (nc_inq_att(f, v, nom, &tipus, &n) != NC_NOERR || tipus != NC_CHAR) return "";
    // The library writes exactly n characters and no terminator, so the buffer takes its size from
    // the inquiry above.
    std::string s(n, '\0');
    nc(nc_get_att_text(f, v, nom, &s[0]), nom);
    return s.c_str();  // drop trailing NULs some writers store
}

// When the attribute is absent, *valor keeps what the caller put there. main relies on this for
// scale_factor and add_offset, whose defaults it sets beforehand.
bool numeric(int f, int v, const char* nom, double* valor) { return nc_get_att_double(f, v, nom, valor) == NC_NOERR; }

// Also removes the spaces, so "Hours since 1900-01-01" becomes "hourssince1900-01-01". Strings
// compared with the result must have neither capitals nor spaces.
std::string minuscules(std::string s) {
    // std::tolower is undefined for negative values, which a plain char may hold for bytes outside
    // ASCII, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Which kind of axis a dimension is, by its coordinate variable.
enum Eix { ALTRE, LAT, LON, TEMPS };

// Uses the units of the variable that has the dimension's own name, or the dimension's name alone.
// Without such a variable u stays empty and only the name can decide. Latitude is tested first,
// then longitude, then time.
Eix eixde(int f, int dim) {
    char nom[NC_MAX_NAME + 1];
    nc(nc_inq_dimname(f, dim, nom), "dimension");
    std::string n = minuscules(nom), u;
    int v;
    if (nc_inq_varid(f, nom, &v) == NC_NOERR) u = minuscules(atribut(f, v, "units"));
    // rfind with position 0 matches only at the start of the string, so this is a test of the
    // prefix.
    if (u.rfind("degrees_north", 0) == 0 || u.rfind("degree_north", 0) == 0 || u == "degrees_n" || n == "lat" ||
        n == "latitude")
        return LAT;
    if (u.rfind("degrees_east", 0) == 0 || u.rfind("degree_east", 0) == 0 || u == "degrees_e" || n == "lon" ||
        n == "longitude")
        return LON;
    if (u.find("since") != std::string::npos || n == "time" || n == "t") return TEMPS;
    return ALTRE;
}

// The values stay in the order of the file, because the indices that seleccio returns are used to
// read from it. A missing coordinate variable ends the run here, while eixde can still go by the
// name.
std::vector<double> coordenades(int f, int dim) {
    char nom[NC_MAX_NAME + 1];
    size_t n;
    nc(nc_inq_dim(f, dim, nom, &n), "dimension");
    int v;
    if (nc_inq_varid(f, nom, &v) != NC_NOERR) error(std::string("no coordinate variable for dimension ") + nom);
    std::vector<double> c(n);
    nc(nc_get_var_double(f, v, c.data()), nom);
    return c;
}

// Reads two numbers separated by one comma, with nothing after them: "20,80" is accepted, "20",
// "20," and "20,80x" are not. *a and *b may already be changed when it returns false.
bool parell(const char* s, double* a, double* b) {
    char* fi;
    *a = std::strtod(s, &fi);
    if (fi == s || *fi != ',') return false;
    const char* s2 = fi + 1;
    *b = std::strtod(s2, &fi);
    return fi != s2 && *fi == '\0';
}

// A count or an index: at most the most values that a dimension of the
// classic formats holds, so that no count wraps on its way to the library.
long enter(const std::string& opcio, const char* s, long minim) {
    const long MAXIM_ = 2147483647;
    char* fi;
    errno = 0;
    long n = std::strtol(s, &fi, 10);
    if (fi == s || *fi || errno == ERANGE || n < minim || n > MAXIM_)
        error(opcio + " needs a whole number from " + std::to_string(minim) + " to " + std::to_string(MAXIM_) +
              ", not '" + s + "'");
    return n;
}

// Indices of the regular axis `c` that lie in [a, b] (after stride), in
// increasing coordinate; sets the first coordinate and the step.
std::vector<size_t> seleccio(const std::vector<double>& c, double a, double b, bool circular, long pas, const char* nom,
                             double* inici, double* increment) {
    // Each coordinate travels with its index in the file. Sorting by coordinate then turns a
    // north-to-south axis round, while the index still says where to read the value.
    std::vector<std::pair<double, size_t>> dins;
    for (size_t k = 0; k < c.size(); k++) {
        double x = c[k];
        // fmod keeps the sign of its first argument, so 360 is added and fmod taken again. With a
        // = -60, a longitude of 350 gives 410, then 50, and ends as -10; one of -100 gives -40,
        // then 320, and ends as 260.
        if (circular) {
            // Longitudes wrap: bring each into [a, a + 360).
            x = a + std::fmod(std::fmod(x - a, 360.0) + 360.0, 360.0);
            // A longitude that rounding puts a hair west of a would come out almost 360 degrees
            // further east, at the wrong end of the row. This brings it back to the western edge.
            if (x >= a + 360.0 - 1e-9) x -= 360.0;
        }
        // The slack of 1e-6 keeps points on the edge of the box whose coordinates are off by
        // rounding.
        if (x >= a - 1e-6 && x <= b + 1e-6) dins.push_back({x, k});
    }
    // Pairs with equal coordinates are ordered by index, so the column that std::unique keeps
    // below is the one that comes first in the file.
    std::sort(dins.begin(), dins.end());
    // A longitude given at both ends of the circle (0 and 360) is one
    // column: the first is kept.
    if (circular)
        dins.erase(std::unique(dins.begin(), dins.end(),
                               [](const std::pair<double, size_t>& p, const std::pair<double, size_t>& q) {
                                   return std::fabs(q.first - p.first) < 1e-6;
                               }),
                   dins.end());
    std::vector<size_t> tria;
    std::vector<double> x;
    // The stride counts from the lowest coordinate kept, not from the start of the file. Latitudes
    // 20 to 80 by 2.5 are 25 points; with a stride of 2 they become 13, from 20 to 80 by 5.
    for (size_t k = 0; k < dins.size(); k += pas) {
        tria.push_back(dins[k].second);
        x.push_back(dins[k].first);
    }
    if (tria.empty()) error(std::string("no ") + nom + " of the file lies in the box asked for");
    *inici = x[0];
    *increment = x.size() > 1 ? x[1] - x[0] : 1.0;
    // After the sort no step is negative, so a tiny first step means a repeated coordinate. A
    // single point has the step 1.0 set above and passes; main refuses grids that small.
    if (*increment < 1e-9)
        error(std::string("two of the ") + nom + " are equal (a step of 0): morvask needs a regular grid");
    // Each step is compared with the first, within a thousandth of it: for a step of 2.5 the
    // tolerance is 0.0025, which leaves room for coordinates stored with rounding. Columns with a
    // gap between them fail here as well.
    for (size_t k = 1; k < x.size(); k++)
        if (std::fabs(x[k] - x[k - 1] - *increment) > 1e-3 * std::fabs(*increment))
            error(std::string("the ") + nom + " are not evenly spaced: morvask needs a regular grid");
    return tria;
}

// The value that netCDF gives the points never written of a variable of
// type `tipus` that has no _FillValue attribute.
bool buitperdefecte(nc_type tipus, double* valor) {
    switch (tipus) {
        case NC_BYTE: *valor = NC_FILL_BYTE; return true;
        case NC_UBYTE: *valor = NC_FILL_UBYTE; return true;
        case NC_SHORT: *valor = NC_FILL_SHORT; return true;
        case NC_USHORT: *valor = NC_FILL_USHORT; return true;
        case NC_INT: *valor = NC_FILL_INT; return true;
        case NC_UINT: *valor = NC_FILL_UINT; return true;
        // This value has more digits than a double holds and is rounded. The data are also read as
        // doubles, so a stored fill value is rounded in the same way and still compares equal.
        case NC_INT64: *valor = static_cast<double>(NC_FILL_INT64); return true;
        case NC_UINT64: *valor = static_cast<double>(NC_FILL_UINT64); return true;
        case NC_FLOAT: *valor = NC_FILL_FLOAT; return true;
        case NC_DOUBLE: *valor = NC_FILL_DOUBLE; return true;
        default: return false;
    }
}

// For messages only. %g keeps a small scale_factor legible, where std::to_string would show
// 0.0000001 as 0.000000.
std::string nombre(double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", x);
    return t;
}

// Rounds up to a multiple of 4, the alignment of the classic formats: 5 gives 8, while 8 and 0
// stay as they are.
size_t arrodonit4(size_t n) { return (n + 3) / 4 * 4; }

// The bytes that a file of the classic formats must hold for what its
// header declares (at least: a writer may leave room after the header),
// or 0 for the other formats. The library reads the bytes past the end of
// a file cut short as zeros, so the size is the only sign of it.
unsigned long long midaclassica(int f) {
    int format;
    nc(nc_inq_format(f, &format), "format");
    if (format != NC_FORMAT_CLASSIC && format != NC_FORMAT_64BIT_OFFSET && format != NC_FORMAT_CDF5) return 0;
    // n is the width of a count or length in the header, and despl that of the offset where a
    // variable's data begin. Both depend on the format, so a sum that mixed them up would be wrong
    // for some files only.
    const size_t n = format == NC_FORMAT_CDF5 ? 8 : 4, despl = format == NC_FORMAT_CLASSIC ? 4 : 8;
    // A name is its length followed by its padded characters: "lat" takes 4 + 4 = 8 bytes when n
    // is 4.
    auto nom = [&](const char* t) { return n + arrodonit4(std::strlen(t)); };
    auto atributs = [&](int v, int natts) {
        // The tag and the count of a list are there even when the list is empty.
        size_t b = 4 + n;
        for (int k = 0; k < natts; k++) {
            char a[NC_MAX_NAME + 1];
            nc_type t;
            size_t len, mida;
            nc(nc_inq_attname(f, v, k, a), "attribute");
            nc(nc_inq_att(f, v, a, &t, &len), a);
            nc(nc_inq_type(f, t, nullptr, &mida), a);
            // Name, type, number of values and padded values. With n = 4, units = "degrees_north"
            // takes 12 + 4 + 4 + 16 = 36 bytes.
            b += nom(a) + 4 + n + arrodonit4(len * mida);
        }
        return b;
    };
    int ndims, nvars, ngatts, ilimitada;
    nc(nc_inq(f, &ndims, &nvars, &ngatts, &ilimitada), "header");
    // Starts with the magic number, the count of records, and the tag and count of the list of
    // dimensions.
    unsigned long long capcalera = 4 + n + 4 + n, fixes = 0, registre = 0, unic = 0, registres = 0;
    int nregistre = 0;
    for (int d = 0; d < ndims; d++) {
        char a[NC_MAX_NAME + 1];
        size_t len;
        nc(nc_inq_dim(f, d, a, &len), "dimension");
        capcalera += nom(a) + n;
        // The length of the unlimited dimension is the number of records. Without one, ilimitada
        // is -1, no d matches, and registres stays 0.
        if (d == ilimitada) registres = len;
    }
    capcalera += atributs(NC_GLOBAL, ngatts) + 4 + n;
    for (int v = 0; v < nvars; v++) {
        char a[NC_MAX_NAME + 1];
        nc_type t;
        int nd, natts, dims[NC_MAX_VAR_DIMS];
        size_t mida;
        nc(nc_inq_var(f, v, a, &t, &nd, dims, &natts), "variable");
        nc(nc_inq_type(f, t, nullptr, &mida), a);
        // The entry of a variable: its name, its number of dimensions, their ids, its attributes,
        // its type, its size and the offset of its data.
        capcalera += nom(a) + n + nd * n + atributs(v, natts) + 4 + n + despl;
        // The unlimited dimension is left out of the size below, because the number of records
        // multiplies it at the end. nd > 0 comes first since a scalar leaves dims unset.
        bool ambregistres = nd > 0 && dims[0] == ilimitada;
        for (int d = ambregistres ? 1 : 0; d < nd; d++) {
            size_t len;
            nc(nc_inq_dimlen(f, dims[d], &len), "dimension");
            mida *= len;
        }
        if (ambregistres) {
            registre += arrodonit4(mida);
            unic = mida;
            nregistre++;
        } else {
            fixes += arrodonit4(mida);
        }
    }
    // The last bytes of padding may be missing; a single record variable
    // is not padded.
    if (nregistre == 1) registre = unic;
    unsigned long long total = capcalera + fixes + registres * registre;
    return total > 3 ? total - 3 : total;
}

// The time `valor` in `unitats` ("hours since 1900-01-01 00:00:00") as
// YYYY-MM-DDTHH:MMZ, or why it cannot be.
bool instant(double valor, const std::string& unitats, const std::string& calendari, std::string* sortida) {
    // No calendar attribute counts as the standard calendar. One such as noleap counts days
    // differently, so its offsets would turn into wrong dates.
    std::string cal = minuscules(calendari);
    if (!cal.empty() && cal != "standard" && cal != "gregorian" && cal != "proleptic_gregorian") {
        *sortida = "its calendar is '" + calendari + "'";
        return false;
    }
    char unitat[32];
    long a, m, d, h = 0, mi = 0;
    double sg = 0;
    int n = 0;
    const char* u = unitats.c_str();
    // %n is not counted in the result, so 4 means that the unit and the whole date were read. It
    // leaves in n where the date ended, and the time of day, if there is one, is read from there.
    if (std::sscanf(u, " %31s since %ld-%ld-%ld%n", unitat, &a, &m, &d, &n) != 4) {
        *sortida = "its units are '" + unitats + "', not UNIT since DATE";
        return false;
    }
    std::string resta = u + n;
    if (!resta.empty() && (resta[0] == 'T' || resta[0] == ' ')) {
        int k = 0;
        // The time of day is optional; without it h, mi and sg stay 0. For " 00:00:0.0" this reads
        // the hour and minute, strtod takes the seconds, and resta keeps whatever follows them.
        if (std::sscanf(resta.c_str() + 1, "%ld:%ld%n", &h, &mi, &k) == 2) {
            resta = resta.substr(1 + k);
            if (!resta.empty() && resta[0] == ':') {
                char* fi;
                sg = std::strtod(resta.c_str() + 1, &fi);
                resta = fi;
            }
        }
    }
    // Whatever is left after the date and time must mean UTC. An offset such as "+1:00" is refused
    // rather than applied.
    std::string zona = minuscules(resta);
    if (!zona.empty() && zona != "z" && zona != "utc" && zona != "gmt" && zona != "+0" && zona != "+00:00" &&
        zona != "00:00" && zona != "+0:00" && zona != "0:00") {
        *sortida = "its units are '" + unitats + "', in a time zone other than UTC";
        return false;
    }
    std::string un = minuscules(unitat);
    double minuts;
    if (un == "seconds" || un == "second" || un == "secs" || un == "sec" || un == "s")
        minuts = 1 / 60.0;
    else if (un == "minutes" || un == "minute" || un == "mins" || un == "min")
        minuts = 1;
    else if (un == "hours" || un == "hour" || un == "hrs" || un == "hr" || un == "h")
        minuts = 60;
    else if (un == "days" || un == "day" || un == "d")
        minuts = 1440;
    else {
        *sortida = "its units are '" + unitats + "', not seconds, minutes, hours or days";
        return false;
    }
    // The fields are checked before any arithmetic on them. A valor that is not finite must stop
    // here too, because total is converted to a long below.
    if (m < 1 || m > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || !std::isfinite(valor)) {
        *sortida = "its units are '" + unitats + "'";
        return false;
    }
    // Everything is added up in minutes and rounded to a whole one, so a time stored as a fraction
    // of a day lands on its minute: 0.041666 days is 59.999 minutes and becomes 60.
    double total = std::round((dies1970(a, m, d) * 1440.0 + h * 60 + mi + sg / 60) + valor * minuts);
    // floor, not truncation, keeps the remainder from being negative when total is. A total of -60
    // gives day -1 and 1380 minutes, which is 23:00 of the day before.
    long dies = static_cast<long>(std::floor(total / 1440));
    long resti = static_cast<long>(total - dies * 1440.0);
    data1970(dies, &a, &m, &d);
    if (a < 1 || a > 9999) {
        *sortida = "it falls in the year " + std::to_string(a);
        return false;
    }
    *sortida = textinstant(Instant{static_cast<int>(a), static_cast<int>(m), static_cast<int>(d),
                                   static_cast<int>(resti / 60), static_cast<int>(resti % 60)});
    return true;
}

// The index of the time `data` along the time dimension `dim`.
long indexdata(int f, int dim, size_t mida, const std::string& data, const std::string& entrada) {
    char nom[NC_MAX_NAME + 1];
    nc(nc_inq_dimname(f, dim, nom), "dimension");
    int v;
    if (nc_inq_varid(f, nom, &v) != NC_NOERR)
        error("--time " + data + ": " + entrada + " has no coordinate variable " + nom + " to find it in");
    std::string unitats = atribut(f, v, "units"), calendari = atribut(f, v, "calendar"), primera, darrera;
    for (size_t k = 0; k < mida; k++) {
        double valor;
        std::string t;
        if (nc_get_var1_double(f, v, &k, &valor) != NC_NOERR || !instant(valor, unitats, calendari, &t))
            error("--time " + data + ": the times of " + entrada + " do not read as dates (" + t + "); give an index");
        // Both texts come from textinstant, so equal strings mean the same minute. If a time is
        // repeated, its first index is returned.
        if (t == data) return static_cast<long>(k);
        (k == 0 ? primera : darrera) = t;
    }
    error("--time " + data + ": " + entrada + " has no such time (" +
          (mida > 1 ? "its " + std::to_string(mida) + " times run from " + primera + " to " + darrera
                    : "its one time is " + primera) +
          ")");
}

// --time as a date, in the form of morvask.inici ("1987-01-03T00:00Z"), or
// "" when it is an index. The minutes may be left out.
std::string datademanada(const std::string& text) {
    // A '-' after the first character marks a date. Text that starts with one, such as "-1", is
    // passed on as an index, and enter refuses it for being below 0.
    if (text.find('-') == std::string::npos || text.empty() || text[0] == '-') return "";
    std::string t = text;
    // "1987-01-03T00Z" has 14 characters, with T at 10 and Z at 13; inserting at 13 gives
    // "1987-01-03T00:00Z".
    if (t.size() == 14 && t[10] == 'T' && t[13] == 'Z') t.insert(13, ":00");
    Instant i;
    if (!llegirinstant(t, &i)) error("--time needs an index or a time such as 1987-01-03T00Z, not '" + text + "'");
    // Writing the parsed date out again gives it the exact form that indexdata compares with.
    return textinstant(i);
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return escriureversio("morvask-import");
    std::string entrada, sortida = "morvask.txt", nomvar, unitatsdonades;
    long temps = 0, pas = 1;
    std::string data;  // --time as a date
    bool omplir = false, caixalat = false, caixalon = false;
    double s = 0, n = 0, w = 0, e = 0;
    for (int k = 1; k < argc; k++) {
        std::string a = argv[k];
        bool valor = k + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(AJUDA, stdout);
            return 0;
        } else if (a == "--fill") {
            omplir = true;
        } else if (a == "--var" && valor) {
            nomvar = argv[++k];
        } else if (a == "--units" && valor) {
            unitatsdonades = argv[++k];
        } else if (a == "-o" && valor) {
            sortida = argv[++k];
        } else if (a == "--time" && valor) {
            data = datademanada(argv[++k]);
            if (data.empty()) temps = enter(a, argv[k], 0);
        } else if (a == "--stride" && valor) {
            pas = enter(a, argv[++k], 1);
        } else if (a == "--lat" && valor) {
            if (!parell(argv[++k], &s, &n) || !(s <= n && s >= -90 && n <= 90))
                error("--lat needs SOUTH,NORTH in degrees from -90 to 90, south first, e.g. --lat 20,80");
            caixalat = true;
        } else if (a == "--lon" && valor) {
            if (!parell(argv[++k], &w, &e) || !(std::fabs(w) <= 360 && std::fabs(e) <= 360))
                error("--lon needs WEST,EAST in degrees from -360 to 360, e.g. --lon -60,40");
            if (e < w) e += 360;  // a box that crosses the date line, e.g. 150,-120
            caixalon = true;
        } else if (!a.empty() && a[0] == '-') {
            error("unknown or incomplete option '" + a + "' (see --help)");
        } else if (entrada.empty()) {
            entrada = a;
        } else {
            error("only one input file, please (see --help)");
        }
    }
    if (entrada.empty()) error("no input file given (see --help)");

    // An output named by something other than a regular file (/dev/stdout,
    // a link, a FIFO) carries the field alone: the reports go to standard
    // error, and no morvask.inici goes beside it, where it might land
    // among files that are not the run's (/dev).
    std::error_code ec;
    std::filesystem::file_status estat = std::filesystem::symlink_status(sortida, ec);
    bool especial = std::filesystem::exists(estat) && !std::filesystem::is_regular_file(estat);
    FILE* informe = especial ? stderr : stdout;
    size_t barra = sortida.rfind('/');
    std::string camiinici = (barra == std::string::npos ? "" : sortida.substr(0, barra + 1)) + "morvask.inici";

    // The field goes to a run's folder, as its morvask.txt, but over no
    // other file of a run, nor over the input: refused before anything
    // is read.
    std::vector<Intocable> intocables = {{entrada, "the input"}};
    for (const std::string& c : {carpetade(sortida), carpetade(destinacio(sortida))})
        for (const Intocable& i : fitxersdelarun(c, "morvask.txt")) intocables.push_back(i);
    std::string refus = perquenoescriure(sortida, intocables);
    if (refus.empty() && !especial) refus = perquenoescriure(camiinici, {{entrada, "the input"}});
    if (!refus.empty()) error(refus + ": choose another output file");
    // Nor may the time of the analysis fail after the field is written,
    // nor take the place of a folder.
    if (!especial && !potsubstituirnom(camiinici.c_str()))
        error("cannot write " + camiinici + ": " + motiulectura(errno, ""));
    // A FIFO there would hang the library.
    Identitat id;
    if (examinar(entrada.c_str(), id) && !id.normal) error("cannot open " + entrada + ": not a regular file");

    int f;
    nc(nc_open(entrada.c_str(), NC_NOWRITE, &f), "cannot open " + entrada);

    // The variable: the one named, or the only one with latitude and
    // longitude as its last two dimensions.
    int var = -1, nvars;
    nc(nc_inq_nvars(f, &nvars), "variables");
    std::vector<std::string> candidats;
    for (int v = 0; v < nvars; v++) {
        char nom[NC_MAX_NAME + 1];
        int ndims, dims[NC_MAX_VAR_DIMS];
        nc(nc_inq_var(f, v, nom, nullptr, &ndims, dims, nullptr), "variable");
        bool enmalla = ndims >= 2 && eixde(f, dims[ndims - 2]) == LAT && eixde(f, dims[ndims - 1]) == LON;
        if (!nomvar.empty() && nomvar == nom) {
            if (!enmalla)
                error("variable " + nomvar + " does not have latitude and longitude as its last two dimensions");
            var = v;
        } else if (nomvar.empty() && enmalla) {
            candidats.push_back(nom);
            var = v;
        }
    }
    if (!nomvar.empty() && var < 0) error("no variable " + nomvar + " in " + entrada);
    if (nomvar.empty()) {
        if (candidats.empty()) error("no variable on latitude and longitude in " + entrada);
        if (candidats.size() > 1) {
            std::string llista;
            for (auto& c : candidats) llista += " " + c;
            error("several variables in " + entrada + ", choose one with --var:" + llista);
        }
        nomvar = candidats[0];
    }

    int ndims, dims[NC_MAX_VAR_DIMS];
    nc(nc_inq_var(f, var, nullptr, nullptr, &ndims, dims, nullptr), nomvar);
    std::vector<size_t> inici(ndims, 0), compte(ndims, 1);
    std::string analisi, perque = "it has no time dimension";
    for (int d = 0; d < ndims - 2; d++) {
        char nom[NC_MAX_NAME + 1];
        size_t mida;
        nc(nc_inq_dim(f, dims[d], nom, &mida), "dimension");
        if (eixde(f, dims[d]) == TEMPS) {
            if (!data.empty()) temps = indexdata(f, dims[d], mida, data, entrada);
            if (static_cast<size_t>(temps) >= mida)
                error("--time " + std::to_string(temps) + " is past the end: " + entrada + " has " +
                      std::to_string(mida) + " times, 0 to " + std::to_string(mida - 1));
            inici[d] = temps;
            char nomt[NC_MAX_NAME + 1];
            nc(nc_inq_dimname(f, dims[d], nomt), "dimension");
            int vt;
            double valor;
            size_t on = temps;
            if (nc_inq_varid(f, nomt, &vt) != NC_NOERR || nc_get_var1_double(f, vt, &on, &valor) != NC_NOERR) {
                perque = std::string("it has no coordinate variable ") + nomt;
            } else {
                std::string t;
                (instant(valor, atribut(f, vt, "units"), atribut(f, vt, "calendar"), &t) ? analisi : perque) = t;
            }
        } else if (mida != 1) {
            error(nomvar + " has " + std::to_string(mida) + " values along " + nom +
                  ": select one first (e.g. cdo sellevel,500)");
        }
    }
    std::vector<double> lats = coordenades(f, dims[ndims - 2]), lons = coordenades(f, dims[ndims - 1]);

    // Missing values are compared in the variable's own stored value,
    // before any unpacking; without a _FillValue, the points never written
    // hold netCDF's default one.
    std::vector<double> buits;
    double x;
    nc_type tipus;
    nc(nc_inq_vartype(f, var, &tipus), nomvar);
    if (numeric(f, var, "_FillValue", &x) || buitperdefecte(tipus, &x)) buits.push_back(x);
    if (numeric(f, var, "missing_value", &x)) buits.push_back(x);
    double escala = 1, desplacament = 0;
    numeric(f, var, "scale_factor", &escala);
    numeric(f, var, "add_offset", &desplacament);
    if (!std::isfinite(escala) || !std::isfinite(desplacament) || escala == 0)
        error(nomvar + " is packed with scale_factor " + nombre(escala) + " and add_offset " + nombre(desplacament) +
              ": its values cannot be unpacked");

    std::string unitats = unitatsdonades.empty() ? atribut(f, var, "units") : unitatsdonades;
    std::string u = minuscules(unitats);
    for (char& c : u)
        if (c == '*' || c == '^' || c == '/' || c == '.') c = ' ';
    u.erase(std::remove(u.begin(), u.end(), ' '), u.end());
    double divisor;
    if (u == "m2s-2" || u == "m2s2") {
        divisor = GRAVETAT;
    } else if (u == "m" || u == "gpm" || u == "meters" || u == "metres" || u == "meter" || u == "metre" ||
               u == "geopotentialmeters" || u == "gpmeters") {
        divisor = 1;
    } else if (unitats.empty()) {
        error(nomvar + " has no units attribute: say --units m (heights) or --units m2/s2 (geopotential)");
    } else {
        error(nomvar + " has units '" + unitats + "': morvask-import knows heights in m and geopotential in m2 s-2");
    }

    double lat0, dlat, lon0, dlon;
    std::vector<size_t> files =
        seleccio(lats, caixalat ? s : -90, caixalat ? n : 90, false, pas, "latitudes", &lat0, &dlat);
    double w0 = lons.empty() ? 0 : *std::min_element(lons.begin(), lons.end());
    std::vector<size_t> cols =
        seleccio(lons, caixalon ? w : w0, caixalon ? e : w0 + 360, true, pas, "longitudes", &lon0, &dlon);
    if (files.size() > MAXIM || cols.size() > MAXIM)
        error("the grid would be " + std::to_string(files.size()) + " rows x " + std::to_string(cols.size()) +
              " columns; morvask takes at most 199 x 199: use a smaller --lat/--lon box or --stride " +
              std::to_string(std::max((files.size() + MAXIM - 1) / MAXIM, (cols.size() + MAXIM - 1) / MAXIM)));
    if (files.size() < 3 || cols.size() < 3)
        error("the grid would be " + std::to_string(files.size()) + " rows x " + std::to_string(cols.size()) +
              " columns; morvask needs at least 3 x 3");

    unsigned long long cal = midaclassica(f);
    FILE* fitxer = cal ? std::fopen(entrada.c_str(), "rb") : nullptr;
    if (fitxer) {
        std::fseek(fitxer, 0, SEEK_END);
        long long te = std::ftell(fitxer);
        std::fclose(fitxer);
        if (te >= 0 && static_cast<unsigned long long>(te) < cal)
            error(entrada + " is cut short: it holds " + std::to_string(te) + " bytes, its header declares at least " +
                  std::to_string(cal));
    }

    // Only the box is read, a row at a time, from its first column to its
    // last: a huge grid costs no more memory than one of its rows.
    size_t nf = files.size(), nc_ = cols.size();
    size_t c0 = *std::min_element(cols.begin(), cols.end()), c1 = *std::max_element(cols.begin(), cols.end());
    std::vector<double> fila(c1 - c0 + 1), z(nf * nc_);
    std::vector<bool> buit(nf * nc_);
    size_t nbuits = 0;
    inici[ndims - 1] = c0;
    compte[ndims - 1] = fila.size();
    for (size_t i = 0; i < nf; i++) {
        inici[ndims - 2] = files[i];
        nc(nc_get_vara_double(f, var, inici.data(), compte.data(), fila.data()), "cannot read " + nomvar);
        for (size_t j = 0; j < nc_; j++) {
            double v = fila[cols[j] - c0];
            bool b = std::isnan(v);
            for (double m : buits) b = b || v == m || static_cast<float>(v) == static_cast<float>(m);
            buit[i * nc_ + j] = b;
            nbuits += b;
            z[i * nc_ + j] = (v * escala + desplacament) / divisor;
            // Far beyond any height, a value would not survive the run's
            // reading as a float and its records of whole metres.
            if (!b && !(std::fabs(z[i * nc_ + j]) < 1e6))
                error(nomvar + " at latitude " + nombre(lats[files[i]]) + ", longitude " + nombre(lons[cols[j]]) +
                      " is " + nombre(z[i * nc_ + j]) + " m, not a height");
        }
    }
    nc_close(f);
    if (nbuits == nf * nc_) error("every point of the box is missing");
    if (nbuits && !omplir)
        error(std::to_string(nbuits) + " missing values in the box; use --fill to fill them from their neighbours");
    if (nbuits) {
        // Each pass fills the missing points that touch a known one with the
        // mean of their known neighbours, so holes close from their edges.
        size_t omplerts = 0;
        while (omplerts < nbuits) {
            std::vector<bool> nou = buit;
            std::vector<double> znou = z;
            for (size_t i = 0; i < nf; i++)
                for (size_t j = 0; j < nc_; j++) {
                    if (!buit[i * nc_ + j]) continue;
                    double suma = 0;
                    int k = 0;
                    for (int di = -1; di <= 1; di++)
                        for (int dj = -1; dj <= 1; dj++) {
                            long ii = static_cast<long>(i) + di, jj = static_cast<long>(j) + dj;
                            if (ii < 0 || jj < 0 || ii >= static_cast<long>(nf) || jj >= static_cast<long>(nc_))
                                continue;
                            if (buit[ii * nc_ + jj]) continue;
                            suma += z[ii * nc_ + jj];
                            k++;
                        }
                    if (k) {
                        znou[i * nc_ + j] = suma / k;
                        nou[i * nc_ + j] = false;
                        omplerts++;
                    }
                }
            buit = nou;
            z = znou;
        }
        std::fprintf(informe, "filled %zu missing points from their neighbours\n", omplerts);
    }

    char linia[256];
    std::snprintf(linia, sizeof linia, "%zu\n%g\n%g\n%zu\n%g\n%g\n", nc_, lon0, dlon, nf, lat0, dlat);
    std::string text = linia;
    for (double v : z) {
        std::snprintf(linia, sizeof linia, "%.1f\n", v);
        text += linia;
    }
    // A file is replaced whole, so that a full disk leaves an earlier
    // field as it was; a FIFO, a terminal or a device takes the stream.
    bool flux = examinar(sortida.c_str(), id) && !id.normal, escrit;
    if (flux) {
        FILE* sortidaf = std::fopen(sortida.c_str(), "w");
        escrit = sortidaf && std::fwrite(text.data(), 1, text.size(), sortidaf) == text.size();
        escrit = sortidaf && std::fclose(sortidaf) == 0 && escrit;
    } else {
        if (!examinar(sortida.c_str(), id)) id = Identitat();
        escrit = substituir(destinacio(sortida).c_str(), text, id);
    }
    if (!escrit) error("cannot write " + sortida + ": " + std::strerror(errno));
    std::fprintf(informe, "%s: %s, %zu rows from %g by %g, %zu columns from %g by %g\n", sortida.c_str(),
                 nomvar.c_str(), nf, lat0, dlat, nc_, lon0, dlon);

    if (especial) {
        std::fprintf(stderr,
                     "morvask-import: warning: %s does not name a regular file, so no morvask.inici goes beside it%s\n",
                     sortida.c_str(), analisi.empty() ? "" : ("; the analysis is of " + analisi).c_str());
        return 0;
    }
    // A morvask.inici of an earlier import must not date this analysis.
    std::remove(camiinici.c_str());
    if (analisi.empty()) {
        std::fprintf(stderr,
                     "morvask-import: warning: the time of the analysis is unknown (%s), so %s is not written and "
                     "the forecast takes the descriptor's start\n",
                     perque.c_str(), camiinici.c_str());
        return 0;
    }
    if (!escriurehorainici(camiinici.c_str(), analisi)) error("cannot write " + camiinici);
    std::printf("%s: analysis of %s\n", camiinici.c_str(), analisi.c_str());
    return 0;
}
