#include "tools/exportacio/escriptura.h"

#include <netcdf.h>

#include <cstdio>
#include <vector>

#include "base/versio.h"
#include "io/dades.h"
#include "tools/comu/nc.h"
#include "tools/comu/tempscf.h"
#include "tools/exportacio/atributs.h"

namespace morvask::eines {

// The library writes the same bytes for the same calls in the same order:
// the order here is the file's.
void escriurenetcdf(const std::string& cami, const std::string& sortida, const Run& r, const std::string& historia) {
    const Ctl& d = r.d;
    const size_t nt = r.nt;
    const long dt = r.temps.dt;
    int dlat, dlon, dtemps, dnivell, vlat, vlon, vtemps, vnivell, vz;
    // The classic format (with 64-bit offsets) needs no HDF5, so that every
    // reader opens it, xarray with its scipy engine too.
    const std::string noescrit = "cannot write " + sortida;
    FitxerNc f = FitxerNc::crear(cami, NC_CLOBBER | NC_64BIT_OFFSET, "cannot create " + sortida);
    const int fitxer = f.id();
    nc(nc_def_dim(fitxer, "time", nt, &dtemps), "time");
    // The 500 hPa level as an axis of its own, as readers of upper-air
    // fields look for it.
    nc(nc_def_dim(fitxer, "plev", 1, &dnivell), "plev");
    nc(nc_def_dim(fitxer, "lat", d.y.n, &dlat), "lat");
    nc(nc_def_dim(fitxer, "lon", d.x.n, &dlon), "lon");
    nc(nc_def_var(fitxer, "time", NC_DOUBLE, 1, &dtemps, &vtemps), "time");
    nc(nc_def_var(fitxer, "plev", NC_DOUBLE, 1, &dnivell, &vnivell), "plev");
    nc(nc_def_var(fitxer, "lat", NC_DOUBLE, 1, &dlat, &vlat), "lat");
    nc(nc_def_var(fitxer, "lon", NC_DOUBLE, 1, &dlon, &vlon), "lon");
    int dims[4] = {dtemps, dnivell, dlat, dlon};
    nc(nc_def_var(fitxer, "z", NC_FLOAT, 4, dims, &vz), "z");

    escriureatribut(fitxer, vtemps, "standard_name", "time");
    escriureatribut(fitxer, vtemps, "units", unitatscf(r.temps.inici));
    escriureatribut(fitxer, vtemps, "calendar", "standard");
    escriureatribut(fitxer, vtemps, "axis", "T");
    escriureatribut(fitxer, vnivell, "standard_name", "air_pressure");
    escriureatribut(fitxer, vnivell, "long_name", "pressure");
    escriureatribut(fitxer, vnivell, "units", "hPa");
    escriureatribut(fitxer, vnivell, "positive", "down");
    escriureatribut(fitxer, vnivell, "axis", "Z");
    escriureatribut(fitxer, vlat, "standard_name", "latitude");
    escriureatribut(fitxer, vlat, "long_name", "latitude");
    escriureatribut(fitxer, vlat, "units", "degrees_north");
    escriureatribut(fitxer, vlat, "axis", "Y");
    escriureatribut(fitxer, vlon, "standard_name", "longitude");
    escriureatribut(fitxer, vlon, "long_name", "longitude");
    escriureatribut(fitxer, vlon, "units", "degrees_east");
    escriureatribut(fitxer, vlon, "axis", "X");
    escriureatribut(fitxer, vz, "standard_name", "geopotential_height");
    escriureatribut(fitxer, vz, "long_name", "500 hPa geopotential height");
    escriureatribut(fitxer, vz, "units", "m");
    escriureatribut(fitxer, NC_GLOBAL, "Conventions", "CF-1.8");
    escriureatribut(fitxer, NC_GLOBAL, "title", d.titol.empty() ? "morvask forecast" : d.titol);
    escriureatribut(fitxer, NC_GLOBAL, "source", std::string("morvask ") + versio());
    char comentari[128];
    std::snprintf(comentari, sizeof comentari, "time step %ld minutes; the first time is the analysis", dt);
    escriureatribut(fitxer, NC_GLOBAL, "comment", comentari);
    // After the attributes of older files, so that the rest of the file
    // is theirs byte for byte but for the header's length.
    escriureatribut(fitxer, NC_GLOBAL, "history", historia);
    escriureatributsrun(fitxer, r.atributs);
    nc(nc_enddef(fitxer), noescrit);

    std::vector<double> v(nt);
    for (size_t t = 0; t < nt; t++) v[t] = t * dt;
    nc(nc_put_var_double(fitxer, vtemps, v.data()), noescrit);
    const double nivell = 500;
    nc(nc_put_var_double(fitxer, vnivell, &nivell), noescrit);
    v.resize(d.y.n);
    for (int i = 0; i < d.y.n; i++) v[i] = d.y.inici + i * d.y.pas;
    nc(nc_put_var_double(fitxer, vlat, v.data()), noescrit);
    v.resize(d.x.n);
    for (int j = 0; j < d.x.n; j++) v[j] = d.x.inici + j * d.x.pas;
    nc(nc_put_var_double(fitxer, vlon, v.data()), noescrit);

    std::vector<float> z;
    for (size_t t = 0; t < nt; t++) {
        std::vector<float> registre = llegirregistre(r.bytes, d.y.n, d.x.n, static_cast<long>(t));
        z.insert(z.end(), registre.begin(), registre.end());
    }
    nc(nc_put_var_float(fitxer, vz, z.data()), noescrit);
    f.tancar(noescrit);
}

}  // namespace morvask::eines
