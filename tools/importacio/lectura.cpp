#include "tools/importacio/lectura.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/fitxers.h"

namespace morvask::eines {
namespace {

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
        case NC_INT64: *valor = static_cast<double>(NC_FILL_INT64); return true;
        case NC_UINT64: *valor = static_cast<double>(NC_FILL_UINT64); return true;
        case NC_FLOAT: *valor = NC_FILL_FLOAT; return true;
        case NC_DOUBLE: *valor = NC_FILL_DOUBLE; return true;
        default: return false;
    }
}

std::string nombre(double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", x);
    return t;
}

}  // namespace

FitxerNc obrirentrada(const std::string& entrada) {
    Identitat id;
    if (examinar(entrada.c_str(), id) && !id.normal) throw ErrorEina("cannot open " + entrada + ": not a regular file");
    return FitxerNc::obrir(entrada, "cannot open " + entrada);
}

// Missing values are compared in the variable's own stored value, before
// any unpacking; without a _FillValue, the points never written hold
// netCDF's default one.
Emmagatzematge emmagatzematge(int f, const Variable& v) {
    Emmagatzematge e;
    double x;
    nc_type tipus;
    nc(nc_inq_vartype(f, v.id, &tipus), v.nom);
    if (atributreal(f, v.id, "_FillValue", &x) || buitperdefecte(tipus, &x)) e.buits.push_back(x);
    if (atributreal(f, v.id, "missing_value", &x)) e.buits.push_back(x);
    atributreal(f, v.id, "scale_factor", &e.escala);
    atributreal(f, v.id, "add_offset", &e.desplacament);
    if (!std::isfinite(e.escala) || !std::isfinite(e.desplacament) || e.escala == 0)
        throw ErrorEina(v.nom + " is packed with scale_factor " + nombre(e.escala) + " and add_offset " +
                        nombre(e.desplacament) + ": its values cannot be unpacked");
    return e;
}

// Only the box is read, a row at a time, from its first column to its
// last: a huge grid costs no more memory than one of its rows.
Camp llegircamp(int f, const Variable& v, const Posicio& p, const Caixa& c, const Emmagatzematge& e, double divisor,
                const std::vector<double>& lats, const std::vector<double>& lons) {
    const size_t ndims = v.dims.size();
    std::vector<size_t> inici = p.inici, compte(ndims, 1);
    inici.resize(ndims, 0);
    Camp camp;
    const size_t nf = camp.files = c.files.size(), ncols = camp.cols = c.cols.size();
    size_t c0 = *std::min_element(c.cols.begin(), c.cols.end()), c1 = *std::max_element(c.cols.begin(), c.cols.end());
    std::vector<double> fila(c1 - c0 + 1);
    camp.z.resize(nf * ncols);
    camp.buit.resize(nf * ncols);
    inici[ndims - 1] = c0;
    compte[ndims - 1] = fila.size();
    for (size_t i = 0; i < nf; i++) {
        inici[ndims - 2] = c.files[i];
        nc(nc_get_vara_double(f, v.id, inici.data(), compte.data(), fila.data()), "cannot read " + v.nom);
        for (size_t j = 0; j < ncols; j++) {
            double x = fila[c.cols[j] - c0];
            bool b = std::isnan(x);
            for (double m : e.buits) b = b || x == m || static_cast<float>(x) == static_cast<float>(m);
            camp.buit[i * ncols + j] = b;
            camp.nbuits += b;
            double& z = camp.z[i * ncols + j];
            z = (x * e.escala + e.desplacament) / divisor;
            // Far beyond any height, a value would not survive the run's
            // reading as a float and its records of whole metres.
            if (!b && !(std::fabs(z) < 1e6))
                throw ErrorEina(v.nom + " at latitude " + nombre(lats[c.files[i]]) + ", longitude " +
                                nombre(lons[c.cols[j]]) + " is " + nombre(z) + " m, not a height");
        }
    }
    return camp;
}

}  // namespace morvask::eines
