/*
 * Finds the field to import in an open NetCDF file and the point to read it at. A variable is
 * chosen first by the kind of its last two dimensions; its `dims` then let situar fix one index
 * along each earlier dimension, while coordenades and divisor supply the axes and the scaling to
 * metres. All of this rests on classifying dimensions by the units of their coordinate variables,
 * or by their names. Choices that cannot be settled are thrown as ErrorEina for the user to
 * resolve with an option.
 */
#include "tools/importacio/variable.h"

#include <netcdf.h>

#include <algorithm>
#include <cctype>

#include "io/instant.h"
#include "tools/comu/nc.h"
#include "tools/comu/tempscf.h"
#include "tools/comu/text.h"
#include "tools/importacio/nivell.h"
#include "tools/importacio/unitats.h"

namespace morvask::eines {
namespace {

// Which kind of axis a dimension is, by its coordinate variable.
enum Eix { ALTRE, LAT, LON, TEMPS, PRESSIO };

// hPa per unit of a pressure coordinate's units; 0 for other units.
double hpaper(const std::string& u) {
    // A level stored as 50000 Pa becomes 50000 x 0.01 = 500 hPa.
    if (u == "pa") return 0.01;
    if (u == "hpa" || u == "mbar" || u == "millibar" || u == "millibars" || u == "mb") return 1;
    return 0;
}

// Pressure is tested first and by units alone, so a dimension in hPa is a pressure axis whatever
// its name. The other kinds also go by name, which lets a dimension without a coordinate variable,
// where `u` stays empty, still be recognised.
Eix eixde(int f, int dim) {
    char nom[NC_MAX_NAME + 1];
    nc(nc_inq_dimname(f, dim, nom), "dimension");
    std::string n = minuscules(nom), u;
    int v;
    if (nc_inq_varid(f, nom, &v) == NC_NOERR) u = minuscules(atributtext(f, v, "units"));
    if (hpaper(u) > 0) return PRESSIO;
    // rfind with position 0 tests for a prefix, so text after "degrees_north" does no harm.
    if (u.rfind("degrees_north", 0) == 0 || u.rfind("degree_north", 0) == 0 || u == "degrees_n" || n == "lat" ||
        n == "latitude")
        return LAT;
    if (u.rfind("degrees_east", 0) == 0 || u.rfind("degree_east", 0) == 0 || u == "degrees_e" || n == "lon" ||
        n == "longitude")
        return LON;
    // Matches units such as "hours since 1900-01-01".
    if (u.find("since") != std::string::npos || n == "time" || n == "t") return TEMPS;
    return ALTRE;
}

// The levels of the pressure axis `dim`, in hPa.
std::vector<double> nivellsde(int f, int dim) {
    char nom[NC_MAX_NAME + 1];
    nc(nc_inq_dimname(f, dim, nom), "dimension");
    int v;
    nc(nc_inq_varid(f, nom, &v), nom);
    // Called for dimensions that eixde found to be PRESSIO, so the coordinate variable exists and
    // the factor is not 0.
    const double factor = hpaper(minuscules(atributtext(f, v, "units")));
    std::vector<double> c = coordenades(f, dim);
    for (double& x : c) x *= factor;
    return c;
}

// The time `valor` of an axis as YYYY-MM-DDTHH:MMZ, or why it cannot be.
bool instant(double valor, const std::string& unitats, const std::string& calendari, std::string* sortida) {
    Instant t;
    // The same string carries the time on success and the reason on failure, so callers must check
    // the result before using it.
    if (!instantcf(valor, unitats, calendari, &t, sortida)) return false;
    *sortida = textinstant(t);
    return true;
}

// The index of the time `data` along the time dimension `dim`.
long indexdata(int f, int dim, size_t mida, const std::string& data, const std::string& entrada) {
    char nom[NC_MAX_NAME + 1];
    nc(nc_inq_dimname(f, dim, nom), "dimension");
    int v;
    if (nc_inq_varid(f, nom, &v) != NC_NOERR)
        throw ErrorEina("--time " + data + ": " + entrada + " has no coordinate variable " + nom + " to find it in");
    std::string unitats = atributtext(f, v, "units"), calendari = atributtext(f, v, "calendar"), primera, darrera;
    // Times are read one by one up to the first match: a repeated date gives its first index, and
    // times after the match are not looked at. `primera` and `darrera` end up as the two ends of
    // the axis in file order, for the error below.
    for (size_t k = 0; k < mida; k++) {
        double valor;
        std::string t;
        if (nc_get_var1_double(f, v, &k, &valor) != NC_NOERR || !instant(valor, unitats, calendari, &t))
            throw ErrorEina("--time " + data + ": the times of " + entrada + " do not read as dates (" + t +
                            "); give an index");
        if (t == data) return static_cast<long>(k);
        (k == 0 ? primera : darrera) = t;
    }
    throw ErrorEina("--time " + data + ": " + entrada + " has no such time (" +
                    (mida > 1 ? "its " + std::to_string(mida) + " times run from " + primera + " to " + darrera
                              : "its one time is " + primera) +
                    ")");
}

}  // namespace

Variable trobarvariable(int f, const std::string& nomvar, const std::string& entrada) {
    int nvars;
    nc(nc_inq_nvars(f, &nvars), "variables");
    Variable var;
    std::vector<std::string> candidats;
    for (int v = 0; v < nvars; v++) {
        char nom[NC_MAX_NAME + 1];
        int ndims, dims[NC_MAX_VAR_DIMS];
        nc(nc_inq_var(f, v, nom, nullptr, &ndims, dims, nullptr), "variable");
        // The size is tested first, so that the last two entries of `dims` exist. The order counts
        // too: a variable on longitude and then latitude does not qualify.
        bool enmalla = ndims >= 2 && eixde(f, dims[ndims - 2]) == LAT && eixde(f, dims[ndims - 1]) == LON;
        if (!nomvar.empty() && nomvar == nom) {
            if (!enmalla)
                throw ErrorEina("variable " + nomvar +
                                " does not have latitude and longitude as its last two dimensions");
            var.id = v;
        } else if (nomvar.empty() && enmalla) {
            candidats.push_back(nom);
            // Each candidate overwrites the last, which is harmless because more than one
            // candidate is refused below.
            var.id = v;
        }
    }
    var.nom = nomvar;
    // `id` still at -1 means that no variable had the name asked for.
    if (!nomvar.empty() && var.id < 0) throw ErrorEina("no variable " + nomvar + " in " + entrada);
    if (nomvar.empty()) {
        if (candidats.empty()) throw ErrorEina("no variable on latitude and longitude in " + entrada);
        if (candidats.size() > 1) {
            std::string llista;
            for (auto& c : candidats) llista += " " + c;
            throw ErrorEina("several variables in " + entrada + ", choose one with --var:" + llista);
        }
        var.nom = candidats[0];
    }
    // Asked again for the chosen variable, since the arrays inside the loop held each variable in
    // turn.
    int ndims, dims[NC_MAX_VAR_DIMS];
    nc(nc_inq_var(f, var.id, nullptr, nullptr, &ndims, dims, nullptr), var.nom);
    var.dims.assign(dims, dims + ndims);
    return var;
}

Posicio situar(int f, const Variable& v, long temps, const std::string& data, double nivell,
               const std::string& entrada) {
    const int ndims = static_cast<int>(v.dims.size());
    // One index for each dimension before latitude and longitude: a field on time, level, latitude
    // and longitude gets two, both starting at 0. The reason given here stands unless a time axis
    // replaces it, and it is not cleared when the time is found, so `perque` means something only
    // while `analisi` is empty.
    Posicio p{std::vector<size_t>(ndims - 2, 0), "", "it has no time dimension", ""};
    bool ambpressio = false;
    for (int d = 0; d < ndims - 2; d++) {
        char nom[NC_MAX_NAME + 1];
        size_t mida;
        nc(nc_inq_dim(f, v.dims[d], nom, &mida), "dimension");
        if (eixde(f, v.dims[d]) == TEMPS) {
            // A date takes the place of the index, and the rest of the branch works the same for
            // both.
            if (!data.empty()) temps = indexdata(f, v.dims[d], mida, data, entrada);
            // With 4 times, 3 is the last index accepted. The cast also turns a negative index
            // into a huge one, which is refused here.
            if (static_cast<size_t>(temps) >= mida)
                throw ErrorEina("--time " + std::to_string(temps) + " is past the end: " + entrada + " has " +
                                std::to_string(mida) + " times, 0 to " + std::to_string(mida - 1));
            p.inici[d] = temps;
            char nomt[NC_MAX_NAME + 1];
            nc(nc_inq_dimname(f, v.dims[d], nomt), "dimension");
            int vt;
            double valor;
            size_t on = temps;
            // A time that cannot be read does not stop the import: the field is still usable, and
            // the reason is kept in `perque`.
            if (nc_inq_varid(f, nomt, &vt) != NC_NOERR || nc_get_var1_double(f, vt, &on, &valor) != NC_NOERR) {
                p.perque = std::string("it has no coordinate variable ") + nomt;
            } else {
                std::string t;
                (instant(valor, atributtext(f, vt, "units"), atributtext(f, vt, "calendar"), &t) ? p.analisi
                                                                                                 : p.perque) = t;
            }
        } else if (eixde(f, v.dims[d]) == PRESSIO && !ambpressio) {
            // A single level, not asked for, is taken and not reported, as
            // before the tool chose levels.
            ambpressio = true;
            // The levels stay in file order, unsorted, because the index that triarnivell returns
            // is used directly as the position along this dimension.
            const std::vector<double> nivells = nivellsde(f, v.dims[d]);
            p.inici[d] = triarnivell(nivells, nivell, v.nom, entrada);
            if (mida > 1 || nivell > 0) p.nivell = textnivell(nivells[p.inici[d]]);
        } else if (mida != 1) {
            // Other dimensions, such as ensemble members, and any second pressure axis must have a
            // single value, which is read at index 0.
            throw ErrorEina(v.nom + " has " + std::to_string(mida) + " values along " + nom +
                            ": select one first (e.g. cdo sellevel,500)");
        }
    }
    // Without this check a --level given for a file with no pressure axis would be silently
    // ignored.
    if (nivell > 0 && !ambpressio)
        throw ErrorEina("--level " + textnivell(nivell) + ": " + v.nom + " in " + entrada +
                        " has no pressure coordinate to find it on");
    return p;
}

// Needs a real coordinate variable, unlike eixde: a dimension recognised only by a name such as
// "lat" is refused here. The values come in file order, which may run north to south.
std::vector<double> coordenades(int f, int dim) {
    char nom[NC_MAX_NAME + 1];
    size_t n;
    nc(nc_inq_dim(f, dim, nom, &n), "dimension");
    int v;
    if (nc_inq_varid(f, nom, &v) != NC_NOERR)
        throw ErrorEina(std::string("no coordinate variable for dimension ") + nom);
    std::vector<double> c(n);
    nc(nc_get_var_double(f, v, c.data()), nom);
    return c;
}

// Units given by the user win even when the file has its own attribute.
double divisor(int f, const Variable& v, const std::string& donades) {
    std::string unitats = donades.empty() ? atributtext(f, v.id, "units") : donades;
    // A divisor of 0 means unknown units and falls through to the errors, which separate units
    // that are absent from units that are not understood.
    if (double d = divisorunitats(unitats)) return d;
    if (unitats.empty())
        throw ErrorEina(v.nom + " has no units attribute: say --units m (heights) or --units m2/s2 (geopotential)");
    throw ErrorEina(v.nom + " has units '" + unitats +
                    "': morvask-import knows heights in m and geopotential in m2 s-2");
}

}  // namespace morvask::eines
