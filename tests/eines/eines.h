// Helpers of the tests of the companion tools: the external programs they
// need, the built tools, and runs of morvask on a field of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/espai.h"

namespace morvask::proves {

// True when `ordre` (a command name or the path of a built tool) can be run.
bool disponible(const std::string& ordre);

// A built tool's path, or its name when the build left it out (no NetCDF
// library), so that the messages below say which one is missing.
#define EINA(cami, nom) (std::string(cami).empty() ? std::string(nom " (not built)") : std::string(cami))

// CI installs every tool these tests need, so a missing one fails there; a
// developer without it gets a skip that says what to install.
#define NECESSITA(ordre, paquet)                                                                   \
    do {                                                                                           \
        if (!disponible(ordre)) {                                                                  \
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")                     \
                FAIL() << (ordre) << " is missing; CI must install " << (paquet);                  \
            GTEST_SKIP() << (ordre) << " is missing: install " << (paquet) << " to run this test"; \
        }                                                                                          \
    } while (0)

// A small file system (tmpfs of `mida` bytes, "size=..."), mounted on a
// new folder for a test of a full disk and unmounted when it goes. Only
// root mounts one: elsewhere `dir` is empty, and MUNTAT skips the test,
// or fails it under CI, which runs as root.
struct DiscPetit {
    explicit DiscPetit(const std::string& opcions);
    ~DiscPetit();
    std::string dir;
};
#define MUNTAT(disc)                                                                                    \
    do {                                                                                                \
        if ((disc).dir.empty()) {                                                                       \
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")                          \
                FAIL() << "CI runs as root, and could not mount a small file system";                   \
            GTEST_SKIP() << "mounting a small file system needs root: run as root to test a full disk"; \
        }                                                                                               \
    } while (0)

// Fills the file system that holds `dir` with the file `dir/ple`, all but
// `lliure` bytes.
void omplir(const std::string& dir, size_t lliure);

// Everything under `dir`, each path from it with its kind and, for a
// regular file, its bytes, for a link, its target: two snapshots compare
// equal only when nothing was made, removed or changed.
typedef std::map<std::string, std::string> Arbre;
Arbre fotografiar(const std::string& dir);

// A grid in the input format of morvask: header and heights, row by row.
struct AnalisiText {
    int cols, files;
    double lon0, dlon, lat0, dlat;
    std::vector<double> z;  // files x cols
    double& at(int i, int j) { return z[(i - 1) * cols + (j - 1)]; }
};
std::string textde(const AnalisiText& m);
AnalisiText llegirmalla(const std::string& text);

// The heights of the first record as the run means to write them: despiked
// in reading order (a rise of more than 1000 m keeps the previous value)
// and truncated toward zero to whole metres.
std::vector<double> registreinicial(const AnalisiText& m);

// Runs morvask in `dir` (holding morvask.txt) with the example descriptor
// template and the given answers; returns its exit status.
int executamorvask(const std::string& dir, const std::string& respostes);

// The records of morvask.dat in `dir` as GrADS reads them, through the
// morvask.ctl beside it: prints and returns the SONDA marker lines of
// tests/eines/sonda.gs for the given "T LON LAT" triples.
std::vector<std::string> sondagrads(const std::string& dir, const std::string& punts);

// A run of 3 records of the example at 30 minutes, with the given
// morvask.run beside it (none when empty); returns its directory.
std::string executaambrun(const std::string& run);

// The time axis that morvask-plot and morvask-netcdf take from a run:
// morvask.run (none when empty), the flags, and what they must make of it.
struct CasTemps {
    std::string run, arguments;
    std::string tdef;     // TDEF line of morvask-temps.ctl
    std::string unitats;  // time units of the NetCDF file
    std::vector<double> temps;
    std::vector<std::string> avisos;  // the warnings both tools give, after "TOOL: warning: "
};
std::vector<CasTemps> casostemps();

// The warnings as `eina` prints them, one line each.
std::string avisosde(const std::string& eina, const std::vector<std::string>& avisos);

// A page opened in headless Chromium: a copy of `pagina` (in `dir`) with
// `script` run on its load, which sets the body's data-prova attribute to
// what it found; returns that attribute, or what the page showed instead.
std::string provapagina(const std::string& dir, const std::string& pagina, const std::string& script);

}  // namespace morvask::proves
