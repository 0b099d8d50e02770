// morvask-netcdf: writes a CF-convention NetCDF file from the run's
// descriptor (morvask.ctl) and data file (morvask.dat).
//
// The descriptor gives the grid; the number of time levels is the size of
// the data file divided by the record size, because the descriptor always
// declares 900 times. The time step and the start come from morvask.run,
// which the run writes beside its data file; older runs have none, and then
// the flags and the descriptor's own start stand.
//
// Beside the descriptor it also writes morvask-temps.ctl, the same
// descriptor with a time axis of one time per record from the real start,
// as morvask-plot does, for opening in GrADS.
#include <netcdf.h>

#include <algorithm>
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
    "The time step and the start come from morvask.run beside the data file.\n"
    "It also writes morvask-temps.ctl beside the descriptor: the same grid with\n"
    "a time axis of one time per record, from the start, for GrADS.\n"
    "\n"
    "Options:\n"
    "  --ctl FILE      descriptor patched by the run (default: morvask.ctl)\n"
    "  --dat FILE      data file of the run (default: morvask.dat beside the descriptor)\n"
    "  --dt MIN        time step in whole minutes, for runs without morvask.run\n"
    "                  (default: 15); one that disagrees with morvask.run is\n"
    "                  ignored with a warning\n"
    "  --start TIME    start of the run, YYYY-MM-DDTHH:MMZ, in place of the one\n"
    "                  in morvask.run or the descriptor's\n"
    "  --help          show this text\n";

[[noreturn]] void error(const std::string& missatge) {
    std::fprintf(stderr, "morvask-netcdf: %s\n", missatge.c_str());
    std::exit(1);
}

void avis(const std::string& missatge) { std::fprintf(stderr, "morvask-netcdf: warning: %s\n", missatge.c_str()); }

const char* MESOS[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

struct Instant {
    int any = 0, mes = 0, dia = 0, hora = 0, minut = 0;
};

// "2020-06-13T12:00Z", as morvask.run and --start give it.
bool instantiso(const std::string& s, Instant* t) {
    int n = 0;
    if (s.size() != 17 ||
        std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2dZ%n", &t->any, &t->mes, &t->dia, &t->hora, &t->minut, &n) != 5 ||
        n != 17)
        return false;
    return t->mes >= 1 && t->mes <= 12 && t->dia >= 1 && t->dia <= 31 && t->hora <= 23 && t->minut <= 59 &&
           t->hora >= 0 && t->minut >= 0;
}

// The lines of morvask.run, key = value; lines starting with # are comments.
std::vector<std::pair<std::string, std::string>> llegirrun(const std::string& cami) {
    std::vector<std::pair<std::string, std::string>> r;
    std::ifstream f(cami);
    std::string linia;
    auto retalla = [](std::string s) {
        const char* blanc = " \t\r";
        s.erase(0, s.find_first_not_of(blanc));
        s.erase(s.find_last_not_of(blanc) + 1);
        return s;
    };
    while (std::getline(f, linia)) {
        std::string l = retalla(linia);
        size_t igual = l.find('=');
        if (l.empty() || l[0] == '#' || igual == std::string::npos) continue;
        r.push_back({retalla(l.substr(0, igual)), retalla(l.substr(igual + 1))});
    }
    return r;
}

struct Eix {
    int n = 0;
    double inici = 0, pas = 0;
    bool vist = false;
};

struct Descriptor {
    Eix x, y;
    std::string titol;
    Instant inici;
    std::string inicigrads;  // as written, 12Z12mar2001
    std::vector<std::string> linies;
};

// "12Z12mar2001" or "12:30Z12mar2001" -> year, month, day, hour, minute.
bool datagrads(const std::string& s, Instant* t) {
    int hora, minut = 0, dia, any, n = 0;
    char mes[4] = {0};
    if (std::sscanf(s.c_str(), "%d:%dZ%d%3c%d%n", &hora, &minut, &dia, mes, &any, &n) != 5 &&
        std::sscanf(s.c_str(), "%dZ%d%3c%d%n", &hora, &dia, mes, &any, &n) != 4)
        return false;
    if (static_cast<size_t>(n) != s.size()) return false;
    for (char& c : mes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int m = 0; m < 12; m++) {
        if (std::strcmp(mes, MESOS[m]) == 0) {
            *t = Instant{any, m + 1, dia, hora, minut};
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
        linia.erase(std::remove(linia.begin(), linia.end(), '\r'), linia.end());
        d.linies.push_back(linia);
        while (!linia.empty() && linia.back() == ' ') linia.pop_back();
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
            if (!datagrads(inici, &d.inici)) error(cami + ": cannot read the start time of: " + linia);
            d.inicigrads = inici;
        }
    }
    if (!d.x.vist || !d.y.vist) error(cami + " has no XDEF and YDEF lines: is it a descriptor patched by a run?");
    if (d.inicigrads.empty()) error(cami + " has no TDEF line");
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

// The lines of the run's descriptor with only the time axis changed: as
// many times as records, from the start, one time step apart.
void escriuretemps(const std::string& cami, const Descriptor& d, size_t nt, const std::string& inici, long dt) {
    std::string nou = cami + ".nou";
    std::ofstream f(nou, std::ios::binary | std::ios::trunc);
    for (const std::string& l : d.linies) {
        std::istringstream s(l);
        std::string clau;
        s >> clau;
        for (char& c : clau) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (clau == "TDEF")
            f << "TDEF " << nt << " LINEAR " << inici << " " << dt << "mn\n";
        else
            f << l << "\n";
    }
    f.close();
    if (!f || std::rename(nou.c_str(), cami.c_str()) != 0) {
        std::remove(nou.c_str());
        error("cannot write " + cami);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string ctl = "morvask.ctl", dat, sortida, dtdonat, inicidonat;
    for (int k = 1; k < argc; k++) {
        std::string a = argv[k];
        if (a == "--help" || a == "-h") {
            std::fputs(AJUDA, stdout);
            return 0;
        } else if ((a == "--ctl" || a == "--dat" || a == "--dt" || a == "--start") && k + 1 < argc) {
            std::string v = argv[++k];
            if (a == "--ctl")
                ctl = v;
            else if (a == "--dat")
                dat = v;
            else if (a == "--start")
                inicidonat = v;
            else
                dtdonat = v;
        } else if (!a.empty() && a[0] == '-') {
            error("unknown or incomplete option '" + a + "' (see --help)");
        } else if (sortida.empty()) {
            sortida = a;
        } else {
            error("only one output file, please (see --help)");
        }
    }
    long dt = 15;
    if (!dtdonat.empty()) {
        char* fi;
        dt = std::strtol(dtdonat.c_str(), &fi, 10);
        if (*fi || dt <= 0 || !std::isdigit(static_cast<unsigned char>(dtdonat[0])))
            error("--dt needs a positive whole number of minutes, not '" + dtdonat + "'");
    }
    Instant inici;
    if (!inicidonat.empty() && !instantiso(inicidonat, &inici))
        error("--start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '" + inicidonat + "'");
    if (sortida.empty()) error("no output file given (see --help)");
    // The run writes its files side by side.
    auto beside = [](const std::string& cami, const char* nom) {
        size_t barra = cami.rfind('/');
        return (barra == std::string::npos ? "" : cami.substr(0, barra + 1)) + nom;
    };
    if (dat.empty()) dat = beside(ctl, "morvask.dat");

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

    // What the run says of itself.
    std::string camirun = beside(dat, "morvask.run");
    std::ifstream frun(camirun);
    std::string inicirun;
    if (frun) {
        std::string dtmin, cols, files, registres, final;
        for (auto& kv : llegirrun(camirun)) {
            if (kv.first == "dtmin")
                dtmin = kv.second;
            else if (kv.first == "inici")
                inicirun = kv.second;
            else if (kv.first == "cols")
                cols = kv.second;
            else if (kv.first == "files")
                files = kv.second;
            else if (kv.first == "registres")
                registres = kv.second;
            else if (kv.first == "final")
                final = kv.second;
        }
        char* fi;
        long dtrun = std::strtol(dtmin.c_str(), &fi, 10);
        if (dtmin.empty() || *fi || dtrun <= 0)
            error(camirun + " gives no time step (dtmin = " + (dtmin.empty() ? "nothing" : dtmin) + ")");
        if (!dtdonat.empty() && dt != dtrun)
            avis("--dt " + dtdonat + " disagrees with the time step of the run, " + dtmin +
                 " minutes (morvask.run); using " + dtmin);
        dt = dtrun;
        if (!cols.empty() && (cols != std::to_string(d.x.n) || files != std::to_string(d.y.n)))
            avis("morvask.run describes a grid of " + files + " x " + cols + ", morvask.ctl one of " +
                 std::to_string(d.y.n) + " x " + std::to_string(d.x.n) + ": are they of the same run?");
        if (!registres.empty() && registres != std::to_string(nt))
            avis("morvask.run counts " + registres + " records, " + dat + " holds " + std::to_string(nt));
        if (final == "encurs")
            avis("the run has not finished (final = encurs): still going, or stopped without a word");
        else if (!final.empty() && final != "complet")
            avis("the run did not finish (final = " + final + ")");
        if (inicidonat.empty() && !inicirun.empty() && !instantiso(inicirun, &inici))
            error(camirun + ": inici is not YYYY-MM-DDTHH:MMZ: '" + inicirun + "'");
    }
    bool datat = !inicidonat.empty() || !inicirun.empty();
    std::string inicigrads = d.inicigrads;
    if (datat) {
        char b[32];
        std::snprintf(b, sizeof b, "%02d:%02dZ%02d%s%04d", inici.hora, inici.minut, inici.dia, MESOS[inici.mes - 1],
                      inici.any);
        inicigrads = b;
    } else {
        inici = d.inici;
    }
    escriuretemps(beside(ctl, "morvask-temps.ctl"), d, nt, inicigrads, dt);

    int fitxer, dlat, dlon, dtemps, vlat, vlon, vtemps, vz;
    // The classic format (with 64-bit offsets) needs no HDF5, so that every
    // reader opens it, xarray with its scipy engine too.
    nc(nc_create(sortida.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &fitxer), ("cannot create " + sortida).c_str());
    nc(nc_def_dim(fitxer, "time", nt, &dtemps), "time");
    nc(nc_def_dim(fitxer, "lat", d.y.n, &dlat), "lat");
    nc(nc_def_dim(fitxer, "lon", d.x.n, &dlon), "lon");
    nc(nc_def_var(fitxer, "time", NC_DOUBLE, 1, &dtemps, &vtemps), "time");
    nc(nc_def_var(fitxer, "lat", NC_DOUBLE, 1, &dlat, &vlat), "lat");
    nc(nc_def_var(fitxer, "lon", NC_DOUBLE, 1, &dlon, &vlon), "lon");
    int dims[3] = {dtemps, dlat, dlon};
    nc(nc_def_var(fitxer, "z", NC_FLOAT, 3, dims, &vz), "z");

    char unitats[64];
    std::snprintf(unitats, sizeof unitats, "minutes since %04d-%02d-%02d %02d:%02d:00", inici.any, inici.mes, inici.dia,
                  inici.hora, inici.minut);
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
    std::snprintf(comentari, sizeof comentari, "time step %ld minutes; the first time is the analysis", dt);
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
    for (size_t k = 0; k < z.size(); k++)
        z[k] = llegirfloat(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * k);
    nc(nc_put_var_float(fitxer, vz, z.data()), "z");
    nc(nc_close(fitxer), "close");
    std::printf("%s: %zu time levels of %d x %d, every %ld minutes from %04d-%02d-%02dT%02d:%02dZ%s\n", sortida.c_str(),
                nt, d.y.n, d.x.n, dt, inici.any, inici.mes, inici.dia, inici.hora, inici.minut,
                datat ? "" : " (the descriptor's start)");
    return 0;
}
