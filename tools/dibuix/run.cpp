/*
 * Reads a run's grid, time axis and ending into a Run, then works out which records to draw and
 * how far the maps reach. llegeixrun comes first, since tria needs its record count and time step,
 * and extensio its grid. The grid's numbers travel as text and are read back for the arithmetic.
 */
#include "tools/dibuix/run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "io/acabament.h"
#include "io/instant.h"
#include "io/temps.h"
#include "tools/comu/eixtemps.h"
#include "tools/comu/text.h"

namespace morvask::eines {

namespace {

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
    EixTemps e = escriureeixtemps(dir, dt, o.dt, o.inici, [](const std::string& a) {
        std::fprintf(stderr, "morvask-plot: warning: %s\n", a.c_str());
    });
    const Ctl& c = e.ctl;
    const Temps& temps = e.temps;
    Run r;
    r.nx = c.x.n, r.ny = c.y.n;
    r.lon1 = textg(c.x.inici), r.dlon = textg(c.x.pas), r.lat1 = textg(c.y.inici), r.dlat = textg(c.y.pas);
    r.n = temps.nt, r.dt = temps.dt, r.tgrads = temps.grads, r.datat = temps.datat;
    r.fisics = fisics(e.dades, c.y.n, c.x.n);
    // A record without an entry counts as physical, and entries beyond the time axis are dropped,
    // so there is one per record.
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
    // When both options are given, the hours replace the range from --levels.
    if (!o.hores.empty()) {
        // The first level at or after A hours, the last at or before B.
        double a = o.horainici, b = o.horafinal, dt = static_cast<double>(r.dt);
        // Rounds A up to a level: with 15 minute steps, 0.1 h is 6 minutes, so p goes from 0 to 1
        // and drawing starts at level 2. The 1e-9 absorbs rounding when a level falls exactly on
        // A.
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
    // 144 columns of 2.5 degrees close at 360, so the maps end at lon1 + 360; 143 end at their
    // last column, lon1 + 355.
    bool tancat = r.nx * dl >= 360 - 1e-6 * dl;
    Extensio x;
    x.lon2 = textg(tancat ? a + 360 : a + (r.nx - 1) * dl);
    x.lat2 = textg(b + (r.ny - 1) * e);
    double c = d(x.lat2);
    x.latmin = textg(b < c ? b : c);
    x.latmax = textg(b < c ? c : b);
    return x;
}

}  // namespace morvask::eines
