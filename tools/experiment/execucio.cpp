#include "tools/experiment/execucio.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "tools/experiment/carpeta.h"
#include "tools/experiment/fitxers.h"
#include "tools/experiment/processos.h"
#include "tools/experiment/senyals.h"

namespace morvask::experiment {

namespace {

// Whether the program takes MORVASK_CORES=`v` as it reads it: a whole
// number from 1, and nothing after it.
bool nuclisvalids(const char* v) {
    char* fi;
    const long n = std::strtol(v, &fi, 10);
    return *fi == '\0' && fi != v && n >= 1;
}

// The cores a member's sweeps may take, for MORVASK_CORES (0: none set):
// `part` (0: the program's default) unless the user set a value that the
// program takes. A value it would not take is said here, where the user
// sees it, and not only in each member's consola.txt, and gives way to
// the share.
int nuclismembre(int part) {
    const char* triat = std::getenv("MORVASK_CORES");
    if (!triat || !*triat) return part;
    if (nuclisvalids(triat)) return 0;
    const int n = part > 0 ? part : nuclis();
    std::fprintf(stderr,
                 "morvask-experiment: warning: MORVASK_CORES=%s is not a whole number of at least 1; each member "
                 "takes its share of the cores (%d)\n",
                 triat, n);
    return n;
}

// How one member is started: the program in the member's folder, its
// answers on standard input, its console into consola.txt; with `nuclis`,
// the cores that its sweeps may take.
Ordre ordremembre(const std::string& md, const std::string& morvask, int nuclis) {
    Ordre o;
    o.arguments = {morvask};
    o.dir = md;
    o.entrada = "respostes.txt";
    o.sortida = "consola.txt";
    if (nuclis > 0) o.entorn.push_back("MORVASK_CORES=" + std::to_string(nuclis));
    return o;
}

void anota(const std::string& md, int sortida, double segons) {
    char t[128];
    std::snprintf(t, sizeof t, "estat = %d\nsegons = %.3f\n", sortida, segons);
    escriure(md + "/membre.txt", t);
}

using Rellotge = std::chrono::steady_clock;
double segonsdes(Rellotge::time_point t) { return std::chrono::duration<double>(Rellotge::now() - t).count(); }

}  // namespace

// Runs the prepared members, at most `j` at once, each with its share of
// the cores, so that j members of a large grid do not start j times the
// threads that one would.
void executa(const std::string& dir, const std::vector<Membre>& membres, int j, const std::string& morvask) {
    const int part = nuclismembre(std::max(1, nuclis() / std::max(1, j)));
    std::map<pid_t, std::pair<size_t, Rellotge::time_point>> vius;
    size_t seguent = 0, fets = 0;
    auto inici = Rellotge::now();
    while (fets < membres.size()) {
        while (vius.size() < static_cast<size_t>(j) && seguent < membres.size()) {
            std::string md = dir + "/membres/" + membres[seguent].nom;
            std::remove((md + "/membre.txt").c_str());
            vius[comenca(ordremembre(md, morvask, part))] = {seguent, Rellotge::now()};
            seguent++;
        }
        int estat;
        pid_t p = wait(&estat);
        if (p < 0 && errno == EINTR) {
            comprovasenyal();
            continue;
        }
        if (p < 0) throw std::runtime_error("lost track of the members");
        {
            Seccio s;
            treufill(p);
        }
        // After a signal no member's end is noted: it may be the signal's.
        comprovasenyal();
        auto it = vius.find(p);
        if (it == vius.end()) continue;
        const Membre& m = membres[it->second.first];
        double s = segonsdes(it->second.second);
        int c = codi(estat);
        anota(dir + "/membres/" + m.nom, c, s);
        std::printf("morvask-experiment: %-12s exit %d, %.2f s\n", m.nom.c_str(), c, s);
        std::fflush(stdout);
        vius.erase(it);
        fets++;
    }
    std::printf("morvask-experiment: %zu members in %.2f s, %d at once\n", membres.size(), segonsdes(inici), j);
}

int executaunmembre(const std::string& md, const std::string& morvask) {
    if (!existeix(md + "/respostes.txt")) throw std::runtime_error(md + " is not a prepared member (no respostes.txt)");
    comparteix(md);
    // Alone, a member takes what the program would.
    auto t = Rellotge::now();
    int c = espera(comenca(ordremembre(md, morvask, nuclismembre(0))));
    anota(md, c, segonsdes(t));
    return c;
}

}  // namespace morvask::experiment
