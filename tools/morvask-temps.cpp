// morvask-temps: a run's time axis. It writes morvask-temps.ctl beside the
// run's descriptor, for GrADS, and prints on one line the grid, the number
// of records, the time step, the start in GrADS's form and whether that
// start is the run's own; with --check it says whether a folder holds a
// run that ended (make plot and make netcdf ask it first).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/versio.h"
#include "io/acabament.h"
#include "io/fitxers.h"
#include "io/instant.h"
#include "io/resum.h"
#include "io/temps.h"
#include "tools/comu/eixtemps.h"
#include "tools/comu/error.h"
#include "tools/comu/fisic.h"
#include "tools/comu/fitxersrun.h"
#include "tools/comu/linia.h"
#include "tools/comu/text.h"
#include "tools/espai.h"

namespace morvask::eines {
namespace {

const char* AJUDA =
    "Writes DIR/morvask-temps.ctl, the run's descriptor with a time axis of one\n"
    "time per record of DIR/morvask.dat, and prints\n"
    "  COLS LON1 DLON ROWS LAT1 DLAT RECORDS DT START DATED\n"
    "(START as the descriptor takes it; DATED 1 when it is the run's own).\n"
    "The time step and the start come from DIR/morvask.run as morvask-plot\n"
    "explains; messages start with NAME (default: morvask-temps).\n"
    "\n"
    "--check writes nothing: it fails when DIR holds no records and warns\n"
    "when its run has not ended, naming the run in RUNS that ended last.\n"
    "\n"
    "--physical writes nothing: it prints the first time level of\n"
    "DIR/morvask.dat that is not physical (a height not finite or outside\n"
    "3000 to 7500 m) and why, or nothing when every level is.\n";

// Starts every message. --as changes it as soon as it is read, so an error in an earlier argument
// still carries the default name.
std::string nom = "morvask-temps";

[[noreturn]] void error(const std::string& missatge) {
    std::fprintf(stderr, "%s: %s\n", nom.c_str(), missatge.c_str());
    std::exit(1);
}

// A cancelled run leaves an empty folder, and one still going has not
// ended: say so, and where the latest results are.
int comprovar(const std::string& dir, const std::string& runs) {
    auto on = [&] {
        std::string darrera = darreraacabada(runs);
        return darrera.empty() ? "no run in " + runs + " has ended; run 'make run' first"
                               : "the latest run that ended is " + darrera + " (RUN=" + darrera + ")";
    };
    // A mistyped RUN= is not a run that never started.
    Identitat id;
    if (!examinar(dir.c_str(), id) && errno == ENOENT) error(dir + " does not exist (no such folder); " + on());
    if (id.normal) error(dir + " is a file, not a run's folder; " + on());
    Acabament a = acabament(dir);
    if (a.illegible) error("cannot read " + dir + "/morvask.run: " + motiufitxerresum(a.illegible));
    if (a.acabada()) return 0;
    if (!a.dades || a.mida == 0)
        error(dir + (a.dades ? " holds no records (morvask.dat is empty)" : " holds no results (no morvask.dat)") +
              (a.resum ? "" : ": its run never started") + "; " + on());
    std::fprintf(stderr, "%s: warning: the run in %s %s; %s\n", nom.c_str(), dir.c_str(),
                 a.resum ? "has not ended (it is still going, or it stopped without a word)" : "never started",
                 on().c_str());
    return 0;
}

// What the command line asks.
struct Demanda {
    std::string dir, dtdonat, inicidonat, runs;
    long dt = 15;
    Instant inici;
    bool fisic = false;
};

Linia linia(Demanda* o) {
    Linia l("morvask-temps");
    l.us({"[--as NAME] [--dt MIN] [--start TIME] DIR", "[--as NAME] --check RUNS DIR", "[--as NAME] --physical DIR",
          "--help | --version"})
        .abans(AJUDA)
        .text("--as", "NAME", "", &nom)
        .funcio("--dt", "MIN", "",
                [o](const std::string& v) {
                    if (!llegirpas(v, &o->dt))
                        throw ErrorLinia("--dt needs " + std::string(RANGPAS) + ", not '" + v + "'");
                    o->dtdonat = v;
                })
        .funcio("--start", "TIME", "",
                [o](const std::string& v) {
                    if (!llegirinstant(v, &o->inici))
                        throw ErrorLinia("--start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '" + v + "'");
                    o->inicidonat = v;
                })
        .indicador("--physical", "", &o->fisic)
        .text("--check", "RUNS", "", &o->runs)
        .posicional("DIR", "run folder", &o->dir, true);
    return l;
}

// The first level that is not physical, for the summary of `make run`.
int fisic(const std::string& dir) {
    FitxersRun f;
    try {
        f = llegirfitxersrun(dir);
    } catch (const ErrorEina& x) {
        error(x.what());
    }
    std::string nota = primernofisic(fisics(f.dades, f.ctl.y.n, f.ctl.x.n), acabament(dir).final);
    if (!nota.empty()) std::printf("%s\n", nota.c_str());
    return 0;
}

// The descriptor with the run's time axis, and the line the maps read.
int descriptor(const Demanda& o) {
    EixTemps e;
    try {
        e = escriureeixtemps(o.dir, o.dt, o.dtdonat, o.inicidonat, [](const std::string& a) {
            std::fprintf(stderr, "%s: warning: %s\n", nom.c_str(), a.c_str());
        });
    } catch (const ErrorEina& x) {
        error(x.what());
    }
    const Ctl& d = e.ctl;
    const Temps& temps = e.temps;
    std::printf("%d %s %s %d %s %s %zu %ld %s %d\n", d.x.n, textg(d.x.inici).c_str(), textg(d.x.pas).c_str(), d.y.n,
                textg(d.y.inici).c_str(), textg(d.y.pas).c_str(), temps.nt, temps.dt, temps.grads.c_str(),
                temps.datat ? 1 : 0);
    return 0;
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    Demanda o;
    try {
        if (auto estat = linia(&o).llegir(argc, argv)) return *estat;
    } catch (const ErrorLinia& x) {
        return fallada(nom, x.what());
    }
    if (o.fisic) return fisic(o.dir);
    if (!o.runs.empty()) return comprovar(o.dir, o.runs);
    return descriptor(o);
}
