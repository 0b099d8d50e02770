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
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "base/versio.h"
#include "io/dades.h"
#include "io/fitxers.h"
#include "io/instant.h"
#include "io/sortides.h"
#include "io/temps.h"
#include "tools/espai.h"

namespace morvask::eines {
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
    "  --help          show this text\n"
    "  --version       show the version (alone)\n";

// The file that the NetCDF library writes, renamed over the output only
// once it is whole: a full disk leaves an earlier output as it was.
std::string temporal;

// The same name where a signal handler may read it: a signal that ends the
// tool removes the temporary file first, then ends the tool as it would
// have ended without the handler.
char temporalsenyal[4096];
volatile sig_atomic_t ambtemporal = 0;

extern "C" void atendre(int senyal) {
    if (ambtemporal) unlink(temporalsenyal);
    signal(senyal, SIG_DFL);
    raise(senyal);
}

// From now on (true) or no more (false), a terminating signal removes the
// temporary file. A signal ignored when the tool started stays ignored.
void vigilartemporal(bool vigilar) {
    ambtemporal = 0;
    if (!vigilar || temporal.size() >= sizeof temporalsenyal) return;
    std::memcpy(temporalsenyal, temporal.c_str(), temporal.size() + 1);
    ambtemporal = 1;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        struct sigaction abans;
        if (sigaction(s, nullptr, &abans) != 0 || abans.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = atendre;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, nullptr);
    }
}

[[noreturn]] void error(const std::string& missatge) {
    vigilartemporal(false);
    if (!temporal.empty()) std::remove(temporal.c_str());
    std::fprintf(stderr, "morvask-netcdf: %s\n", missatge.c_str());
    std::exit(1);
}

void avis(const std::string& missatge) { std::fprintf(stderr, "morvask-netcdf: warning: %s\n", missatge.c_str()); }

// Every netCDF call goes through here, so the first one that fails ends the program. The label
// names the object being handled, which gives messages such as "lat: " followed by the library's
// own text.
void nc(int estat, const char* que) {
    if (estat != NC_NOERR) error(std::string(que) + ": " + nc_strerror(estat));
}

// The length is passed without the terminating null, as netCDF text attributes carry their own
// length. The attribute's name doubles as the label should the call fail.
void text(int fitxer, int var, const char* nom, const std::string& valor) {
    nc(nc_put_att_text(fitxer, var, nom, valor.size(), valor.c_str()), nom);
}

int converteix(int argc, char** argv) {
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
    if (!dtdonat.empty() && !llegirpas(dtdonat, &dt))
        error("--dt needs " + std::string(RANGPAS) + ", not '" + dtdonat + "'");
    Instant donat;
    if (!inicidonat.empty() && !llegirinstant(inicidonat, &donat))
        error("--start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '" + inicidonat + "'");
    if (sortida.empty()) error("no output file given (see --help)");
    // The run writes its files side by side.
    auto beside = [](const std::string& cami, const char* nom) {
        size_t barra = cami.rfind('/');
        return (barra == std::string::npos ? "" : cami.substr(0, barra + 1)) + nom;
    };
    if (dat.empty()) dat = beside(ctl, "morvask.dat");
    std::string camirun = beside(dat, "morvask.run"), camitemps = beside(ctl, "morvask-temps.ctl");

    // Neither output may be a file that is read, nor any file of the run,
    // under any name: the refusal comes before anything is read or made.
    std::vector<Intocable> intocables = {{ctl, "an input"}, {dat, "an input"}, {camirun, "an input"}};
    for (const std::string& c : {carpetade(ctl), carpetade(dat), carpetade(destinacio(sortida))})
        for (const Intocable& i : fitxersdelarun(c)) intocables.push_back(i);
    std::string perque = perquenoescriure(sortida, intocables);
    if (perque.empty()) perque = perquenoescriure(camitemps, intocables);
    if (perque.empty())
        perque = perquenoescriure(sortida, {{camitemps, "also the descriptor with the run's time axis"}});
    if (!perque.empty()) error(perque + ": choose another output file");
    // A folder in the place of the second output would stop the tool
    // after the first.
    if (!potsubstituirnom(camitemps.c_str())) error("cannot write " + camitemps + ": " + motiulectura(errno, ""));
    if (!creartemporal(sortida.c_str(), temporal)) {
        int e = errno;
        temporal.clear();
        error("cannot create " + sortida + ": " + motiulectura(e, ""));
    }
    vigilartemporal(true);

    std::string textctl, bytes;
    if (!llegirlimitat(ctl.c_str(), MAXIMDESCRIPTOR, textctl))
        error("cannot open descriptor " + ctl + (errno == ENOENT ? "" : ": " + motiulectura(errno, GRANDESCRIPTOR)));
    Ctl d = llegirctl(textctl);
    for (const std::string& l : d.linies) {
        Instant t;
        std::istringstream s(l);
        std::string clau, n, tipus, inici;
        s >> clau >> n >> tipus >> inici;
        for (char& c : clau) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string sensefinal = l.substr(0, l.find_last_not_of(' ') + 1);
        if (!d.malament.empty() && sensefinal == d.malament)
            error(ctl + ": cannot read the " + clau + " line: " + d.malament);
        if (clau == "TDEF" && !llegirgrads(inici, &t)) error(ctl + ": cannot read the start time of: " + l);
    }
    if (!d.x.vist || !d.y.vist) error(ctl + " has no XDEF and YDEF lines: is it a descriptor patched by a run?");
    if (d.tdef.empty()) error(ctl + " has no TDEF line");
    if (!llegirlimitat(dat.c_str(), MAXIMDADES, bytes))
        error("cannot open data file " + dat + (errno == ENOENT ? "" : ": " + motiulectura(errno, GRANDADES)));
    size_t registre = static_cast<size_t>(d.x.n) * d.y.n * 4;
    if (bytes.empty()) error(dat + " is empty");
    if (bytes.size() % registre)
        error(dat + " holds " + std::to_string(bytes.size()) + " bytes, not a whole number of " +
              std::to_string(d.y.n) + " x " + std::to_string(d.x.n) + " records: does it belong to " + ctl + "?");
    size_t nt = bytes.size() / registre;

    // What the run says of itself.
    Temps temps;
    try {
        temps = tempsrun(camirun, dat, d, nt, dt, dtdonat, inicidonat);
    } catch (const std::runtime_error& x) {
        error(x.what());
    }
    for (const std::string& a : temps.avisos) avis(a);
    dt = temps.dt;
    const Instant& inici = temps.inici;
    bool datat = temps.datat;

    int fitxer, dlat, dlon, dtemps, dnivell, vlat, vlon, vtemps, vnivell, vz;
    // The classic format (with 64-bit offsets) needs no HDF5, so that every
    // reader opens it, xarray with its scipy engine too.
    const std::string noescrit = "cannot write " + sortida;
    nc(nc_create(temporal.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &fitxer), ("cannot create " + sortida).c_str());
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

    char unitats[64];
    std::snprintf(unitats, sizeof unitats, "minutes since %04d-%02d-%02d %02d:%02d:00", inici.any, inici.mes, inici.dia,
                  inici.hora, inici.minut);
    text(fitxer, vtemps, "standard_name", "time");
    text(fitxer, vtemps, "units", unitats);
    text(fitxer, vtemps, "calendar", "standard");
    text(fitxer, vtemps, "axis", "T");
    text(fitxer, vnivell, "standard_name", "air_pressure");
    text(fitxer, vnivell, "long_name", "pressure");
    text(fitxer, vnivell, "units", "hPa");
    text(fitxer, vnivell, "positive", "down");
    text(fitxer, vnivell, "axis", "Z");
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
    nc(nc_enddef(fitxer), noescrit.c_str());

    std::vector<double> v(nt);
    for (size_t t = 0; t < nt; t++) v[t] = t * dt;
    nc(nc_put_var_double(fitxer, vtemps, v.data()), noescrit.c_str());
    const double nivell = 500;
    nc(nc_put_var_double(fitxer, vnivell, &nivell), noescrit.c_str());
    v.resize(d.y.n);
    for (int i = 0; i < d.y.n; i++) v[i] = d.y.inici + i * d.y.pas;
    nc(nc_put_var_double(fitxer, vlat, v.data()), noescrit.c_str());
    v.resize(d.x.n);
    for (int j = 0; j < d.x.n; j++) v[j] = d.x.inici + j * d.x.pas;
    nc(nc_put_var_double(fitxer, vlon, v.data()), noescrit.c_str());

    std::vector<float> z;
    for (size_t t = 0; t < nt; t++) {
        std::vector<float> r = llegirregistre(bytes, d.y.n, d.x.n, static_cast<long>(t));
        z.insert(z.end(), r.begin(), r.end());
    }
    nc(nc_put_var_float(fitxer, vz, z.data()), noescrit.c_str());
    nc(nc_close(fitxer), noescrit.c_str());
    const bool acabat = acabartemporal(temporal);
    const int e = errno;
    vigilartemporal(false);
    temporal.clear();  // renamed, or removed
    if (!acabat) error(noescrit + ": " + std::strerror(e));
    // Only after the NetCDF file, so that a failure leaves both as they were.
    if (!substituirnom(camitemps.c_str(), textemps(d, temps))) error("cannot write " + camitemps);
    std::printf("%s: %zu time levels of %d x %d, every %ld minutes from %04d-%02d-%02dT%02d:%02dZ%s\n", sortida.c_str(),
                nt, d.y.n, d.x.n, dt, inici.any, inici.mes, inici.dia, inici.hora, inici.minut,
                datat ? "" : " (the descriptor's start)");
    return 0;
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return escriureversio("morvask-netcdf");
    // A run too large for the memory is said so, and its temporary file
    // goes.
    try {
        return converteix(argc, argv);
    } catch (const std::bad_alloc&) {
        error("not enough memory for the run's records");
    }
}
