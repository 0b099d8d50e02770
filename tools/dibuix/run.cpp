#include "tools/dibuix/run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "io/acabament.h"
#include "io/fitxers.h"
#include "io/instant.h"
#include "io/temps.h"

namespace morvask::eines {

namespace {

// A FIFO or a device in a run's folder must not hang the tool.
void llegir(const std::string& dir, const char* fitxer, size_t maxim, const char* gran, const std::string& absent,
            std::string* text) {
    std::string cami = dir + "/" + fitxer;
    if (llegirlimitat(cami.c_str(), maxim, *text)) return;
    throw Error(errno == ENOENT ? absent : "cannot read " + cami + ": " + motiulectura(errno, gran));
}

std::string g(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", x);
    return b;
}

double d(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

Run llegeixrun(const Opcions& o) {
    const std::string& dir = o.dir;
    long dt = 15;
    if (!o.dt.empty() && !llegirpas(o.dt, &dt))
        throw Error("--dt needs " + std::string(RANGPAS) + ", not '" + o.dt + "'");
    Instant t;
    if (!o.inici.empty() && !llegirinstant(o.inici, &t))
        throw Error("--start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '" + o.inici + "'");
    std::string textctl, dades;
    llegir(dir, "morvask.ctl", MAXIMDESCRIPTOR, GRANDESCRIPTOR, "no morvask.ctl in " + dir, &textctl);
    llegir(dir, "morvask.dat", MAXIMDADES, GRANDADES, "no morvask.dat in " + dir + ": has the program run there?",
           &dades);
    Ctl c = llegirctl(textctl);
    if (!c.x.vist || !c.y.vist) throw Error(dir + "/morvask.ctl has no XDEF and YDEF lines");
    size_t registre = static_cast<size_t>(c.x.n) * c.y.n * 4;
    if (dades.empty()) throw Error(dir + "/morvask.dat is empty");
    // A run still going is caught between two writes now and then: its
    // whole records are read (tempsrun says it has not ended). A record cut
    // short in any other run is a fault of the file.
    size_t nt = dades.size() / registre;
    if (dades.size() % registre && (nt == 0 || acabament(dir).final != "encurs"))
        throw Error(dir + "/morvask.dat holds " + std::to_string(dades.size()) + " bytes, not a whole number of " +
                    std::to_string(c.y.n) + " x " + std::to_string(c.x.n) + " records");
    Temps temps;
    try {
        temps = tempsrun(dir + "/morvask.run", "morvask.dat", c, nt, dt, o.dt, o.inici);
    } catch (const std::runtime_error& x) {
        throw Error(x.what());
    }
    // GrADS counts a time axis in minutes in 32 bits: past that its maps
    // come out blank.
    const long RELLOTGE = 2147483647;
    if (temps.dt > RELLOTGE || (nt > 1 && nt - 1 > static_cast<size_t>(RELLOTGE / temps.dt)))
        throw Error("the " + std::to_string(nt) + " records of " + dir + "/morvask.dat, " + std::to_string(temps.dt) +
                    " minutes apart, reach past what GrADS counts: (records - 1) x time step must be at most " +
                    std::to_string(RELLOTGE) + " minutes (about 4083 years)");
    for (const std::string& a : temps.avisos) std::fprintf(stderr, "morvask-plot: warning: %s\n", a.c_str());
    if (temps.grads.empty()) throw Error(dir + "/morvask.ctl has no TDEF line");
    std::string cami = dir + "/morvask-temps.ctl";
    if (!substituirnom(cami.c_str(), textemps(c, temps))) throw Error("cannot write " + cami);
    Run r;
    r.nx = c.x.n, r.ny = c.y.n;
    r.lon1 = g(c.x.inici), r.dlon = g(c.x.pas), r.lat1 = g(c.y.inici), r.dlat = g(c.y.pas);
    r.n = temps.nt, r.dt = temps.dt, r.tgrads = temps.grads, r.datat = temps.datat;
    r.fisics = fisics(dades, c.y.n, c.x.n);
    r.fisics.resize(r.n, Fisic::si);
    r.final = acabament(dir).final;
    return r;
}

Tria tria(const Opcions& o, const Run& r) {
    long n = static_cast<long>(r.n), primer = 1, darrer = n;
    if (!o.nivells.empty()) {
        primer = o.primer;
        darrer = o.darrer;
        if (primer > n) throw Error("--levels " + o.nivells + ": the run has " + std::to_string(n) + " time levels");
        if (darrer > n) darrer = n;
    }
    if (!o.hores.empty()) {
        // The first level at or after A hours, the last at or before B.
        double a = o.horainici, b = o.horafinal, dt = static_cast<double>(r.dt);
        double p = std::trunc(a * 60 / dt);
        if (p * dt < a * 60 - 1e-9) p++;
        double q = std::trunc(b * 60 / dt + 1e-9);
        if (q > n - 1) q = n - 1;
        primer = static_cast<long>(p) + 1;
        darrer = static_cast<long>(q) + 1;
        if (primer > darrer)
            throw Error("--hours " + o.hores + " holds no time level of this run (" + std::to_string(n) + " levels, " +
                        std::to_string(r.dt) + " minutes apart)");
    }
    Tria t;
    t.primer = primer, t.darrer = darrer;
    for (long k = primer; k <= darrer; k += o.cada) t.registres.push_back(k - 1);
    return t;
}

Extensio extensio(const Run& r) {
    double a = d(r.lon1), dl = d(r.dlon), b = d(r.lat1), e = d(r.dlat);
    bool tancat = r.nx * dl >= 360 - 1e-6 * dl;
    Extensio x;
    x.lon2 = g(tancat ? a + 360 : a + (r.nx - 1) * dl);
    x.lat2 = g(b + (r.ny - 1) * e);
    double c = d(x.lat2);
    x.latmin = g(b < c ? b : c);
    x.latmax = g(b < c ? c : b);
    return x;
}

}  // namespace morvask::eines
