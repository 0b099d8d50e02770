// morvask-netcdf: writes a CF-convention NetCDF file from the run's
// descriptor (morvask.ctl) and data file (morvask.dat).
//
// The descriptor gives the grid; the number of time levels is the size of
// the data file divided by the record size, because the descriptor always
// declares 900 times. The time step is not stored anywhere, so it comes
// from a flag.
#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* AJUDA =
    "Usage: morvask-netcdf [options] OUTPUT.nc\n"
    "\n"
    "Writes the time levels of a morvask run as a CF NetCDF file: variable z\n"
    "(500 hPa geopotential height, m) on lat, lon and time.\n"
    "\n"
    "Options:\n"
    "  --ctl FILE   descriptor patched by the run (default: morvask.ctl)\n"
    "  --dat FILE   data file of the run (default: morvask.dat beside the descriptor)\n"
    "  --dt MIN     time step of the run in minutes (default: 15)\n"
    "  --help       show this text\n";

[[noreturn]] void error(const std::string& missatge) {
    std::fprintf(stderr, "morvask-netcdf: %s\n", missatge.c_str());
    std::exit(1);
}

struct Eix {
    int n = 0;
    double inici = 0, pas = 0;
    bool vist = false;
};

struct Descriptor {
    Eix x, y;
    std::string titol;
    int any = 0, mes = 0, dia = 0, hora = 0;
};

// "12Z12mar2001" -> year, month, day, hour.
bool datagrads(const std::string& s, Descriptor* d) {
    static const char* mesos[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    int hora, dia, any;
    char mes[4] = {0};
    if (std::sscanf(s.c_str(), "%dZ%d%3c%d", &hora, &dia, mes, &any) != 4) return false;
    for (char& c : mes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int m = 0; m < 12; m++) {
        if (std::strcmp(mes, mesos[m]) == 0) {
            d->any = any;
            d->mes = m + 1;
            d->dia = dia;
            d->hora = hora;
            return true;
        }
    }
    return false;
}

Descriptor llegirdescriptor(const std::string& cami) {
    std::ifstream f(cami);
    if (!f) error("cannot open descriptor " + cami);
    Descriptor d;
    std::string linia;
    while (std::getline(f, linia)) {
        // The run ends its rewritten lines in CR LF; keep carriage returns
        // out of every value taken from them.
        while (!linia.empty() && (linia.back() == '\r' || linia.back() == ' ')) linia.pop_back();
        std::istringstream s(linia);
        std::string clau;
        s >> clau;
        for (char& c : clau) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (clau == "XDEF" || clau == "YDEF") {
            Eix& e = clau == "XDEF" ? d.x : d.y;
            std::string tipus;
            if (!(s >> e.n >> tipus >> e.inici >> e.pas) || e.n < 1)
                error(cami + ": cannot read the " + clau + " line: " + linia);
            e.vist = true;
        } else if (clau == "TITLE") {
            std::getline(s >> std::ws, d.titol);
        } else if (clau == "TDEF") {
            std::string n, tipus, inici;
            s >> n >> tipus >> inici;
            if (!datagrads(inici, &d)) error(cami + ": cannot read the start time of: " + linia);
        }
    }
    if (!d.x.vist || !d.y.vist) error(cami + " has no XDEF and YDEF lines: is it a descriptor patched by a run?");
    if (d.any == 0) error(cami + " has no TDEF line");
    return d;
}

void nc(int estat, const char* que) {
    if (estat != NC_NOERR) error(std::string(que) + ": " + nc_strerror(estat));
}

void text(int fitxer, int var, const char* nom, const std::string& valor) {
    nc(nc_put_att_text(fitxer, var, nom, valor.size(), valor.c_str()), nom);
}

float llegirfloat(const unsigned char* b) {
    uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    std::string ctl = "morvask.ctl", dat, sortida;
    double dt = 15;
    for (int k = 1; k < argc; k++) {
        std::string a = argv[k];
        if (a == "--help" || a == "-h") {
            std::fputs(AJUDA, stdout);
            return 0;
        } else if ((a == "--ctl" || a == "--dat" || a == "--dt") && k + 1 < argc) {
            std::string v = argv[++k];
            if (a == "--ctl") ctl = v;
            else if (a == "--dat") dat = v;
            else {
                char* fi;
                dt = std::strtod(v.c_str(), &fi);
                if (*fi || !(dt > 0)) error("--dt needs a positive number of minutes, not '" + v + "'");
            }
        } else if (!a.empty() && a[0] == '-') {
            error("unknown or incomplete option '" + a + "' (see --help)");
        } else if (sortida.empty()) {
            sortida = a;
        } else {
            error("only one output file, please (see --help)");
        }
    }
    if (sortida.empty()) error("no output file given (see --help)");
    if (dat.empty()) {
        // The run writes both files side by side.
        size_t barra = ctl.rfind('/');
        dat = (barra == std::string::npos ? "" : ctl.substr(0, barra + 1)) + "morvask.dat";
    }

    Descriptor d = llegirdescriptor(ctl);
    std::ifstream f(dat, std::ios::binary);
    if (!f) error("cannot open data file " + dat);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t registre = static_cast<size_t>(d.x.n) * d.y.n * 4;
    if (bytes.empty()) error(dat + " is empty");
    if (bytes.size() % registre)
        error(dat + " holds " + std::to_string(bytes.size()) + " bytes, not a whole number of " +
              std::to_string(d.y.n) + " x " + std::to_string(d.x.n) + " records: does it belong to " + ctl + "?");
    size_t nt = bytes.size() / registre;

    int fitxer, dlat, dlon, dtemps, vlat, vlon, vtemps, vz;
    nc(nc_create(sortida.c_str(), NC_CLOBBER | NC_NETCDF4, &fitxer), ("cannot create " + sortida).c_str());
    nc(nc_def_dim(fitxer, "time", nt, &dtemps), "time");
    nc(nc_def_dim(fitxer, "lat", d.y.n, &dlat), "lat");
    nc(nc_def_dim(fitxer, "lon", d.x.n, &dlon), "lon");
    nc(nc_def_var(fitxer, "time", NC_DOUBLE, 1, &dtemps, &vtemps), "time");
    nc(nc_def_var(fitxer, "lat", NC_DOUBLE, 1, &dlat, &vlat), "lat");
    nc(nc_def_var(fitxer, "lon", NC_DOUBLE, 1, &dlon, &vlon), "lon");
    int dims[3] = {dtemps, dlat, dlon};
    nc(nc_def_var(fitxer, "z", NC_FLOAT, 3, dims, &vz), "z");

    char unitats[64];
    std::snprintf(unitats, sizeof unitats, "minutes since %04d-%02d-%02d %02d:00:00", d.any, d.mes, d.dia, d.hora);
    text(fitxer, vtemps, "standard_name", "time");
    text(fitxer, vtemps, "units", unitats);
    text(fitxer, vtemps, "calendar", "standard");
    text(fitxer, vtemps, "axis", "T");
    text(fitxer, vlat, "standard_name", "latitude");
    text(fitxer, vlat, "long_name", "latitude");
    text(fitxer, vlat, "units", "degrees_north");
    text(fitxer, vlat, "axis", "Y");
    text(fitxer, vlon, "standard_name", "longitude");
    text(fitxer, vlon, "long_name", "longitude");
    text(fitxer, vlon, "units", "degrees_east");
    text(fitxer, vlon, "axis", "X");
    text(fitxer, vz, "standard_name", "geopotential_height");
    text(fitxer, vz, "long_name", "500 hPa geopotential height");
    text(fitxer, vz, "units", "m");
    text(fitxer, NC_GLOBAL, "Conventions", "CF-1.8");
    text(fitxer, NC_GLOBAL, "title", d.titol.empty() ? "morvask forecast" : d.titol);
    text(fitxer, NC_GLOBAL, "source", "morvask barotropic vorticity forecast, 500 hPa");
    char comentari[128];
    std::snprintf(comentari, sizeof comentari, "time step %g minutes; the first time is the analysis", dt);
    text(fitxer, NC_GLOBAL, "comment", comentari);
    nc(nc_enddef(fitxer), "enddef");

    std::vector<double> v(nt);
    for (size_t t = 0; t < nt; t++) v[t] = t * dt;
    nc(nc_put_var_double(fitxer, vtemps, v.data()), "time");
    v.resize(d.y.n);
    for (int i = 0; i < d.y.n; i++) v[i] = d.y.inici + i * d.y.pas;
    nc(nc_put_var_double(fitxer, vlat, v.data()), "lat");
    v.resize(d.x.n);
    for (int j = 0; j < d.x.n; j++) v[j] = d.x.inici + j * d.x.pas;
    nc(nc_put_var_double(fitxer, vlon, v.data()), "lon");

    std::vector<float> z(bytes.size() / 4);
    for (size_t k = 0; k < z.size(); k++) z[k] = llegirfloat(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * k);
    nc(nc_put_var_float(fitxer, vz, z.data()), "z");
    nc(nc_close(fitxer), "close");
    std::printf("%s: %zu time levels of %d x %d, every %g minutes\n", sortida.c_str(), nt, d.y.n, d.x.n, dt);
    return 0;
}
