// morvask-diag: the diagnostics of every time level of a morvask run, in
// DIR/diagnostics.csv; the computation is the library's (run.h, taula.h).
#include <cstdio>
#include <string>

#include "tools/comu/error.h"
#include "tools/comu/linia.h"
#include "tools/diagnosi/taula.h"

namespace morvask::eines {
namespace {

// Repeats in words what is set elsewhere: the 15 degrees are BANDAEQUATORIAL in diagnosi.h and the
// columns are those of CAPCALERACSV in taula.cpp. A change there needs one here.
const char* ABANS =
    "Writes DIR/diagnostics.csv, one row per time level of DIR/morvask.dat (the\n"
    "analysis is level 1): the lead time in minutes and the date, the mean of\n"
    "the heights weighted by the cosine of latitude, the lowest and highest\n"
    "height, the root-mean-square change since the analysis, and the kinetic\n"
    "energy, enstrophy and strongest wind of the geostrophic flow over the\n"
    "interior points at least 15 degrees from the equator; `physical` is 1 when\n"
    "every height of the level is finite and within 3000 to 7500 m. A number a\n"
    "level does not give finite is left empty.\n"
    "\n"
    "The grid comes from DIR/morvask.ctl, the time step, the start and the\n"
    "rotation of the Earth from DIR/morvask.run. The file is replaced whole;\n"
    "when the run cannot be read nothing in DIR changes.\n";

}  // namespace
}  // namespace morvask::eines

// Works in two steps, each with its own kind of error: first the command line, then the run.
// Warnings and failures are kept off standard output, which gets the summary line.
int main(int argc, char** argv) {
    using namespace morvask::eines;
    std::string dir;
    Linia l("morvask-diag");
    l.abans(ABANS).ambajudaiversio().posicional("DIR", "run folder", &dir, true);
    try {
        // A status here ends the tool at once with that value; without one the work goes on with
        // `dir`.
        if (auto estat = l.llegir(argc, argv)) return *estat;
    } catch (const ErrorLinia& x) {
        return fallada("morvask-diag", x.what());
    }
    try {
        std::vector<std::string> avisos;
        // When this returns the table is already written, so the warnings below come with a
        // finished file.
        std::vector<Diagnosi> d = diagnosticarun(dir, &avisos);
        for (const std::string& a : avisos) std::fprintf(stderr, "morvask-diag: warning: %s\n", a.c_str());
        size_t fisics = 0;
        for (const Diagnosi& x : d) fisics += x.fisic;
        std::printf("morvask-diag: %s/diagnostics.csv: %zu time levels", dir.c_str(), d.size());
        // With 25 levels of which 23 are physical, the line ends in "25 time levels, 2 of them not
        // physical". The exit status is 0 all the same.
        if (fisics < d.size()) std::printf(", %zu of them not physical", d.size() - fisics);
        std::printf("\n");
        return 0;
    } catch (const ErrorEina& x) {
        return fallada("morvask-diag", x.what());
    }
}
