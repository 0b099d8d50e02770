// morvask-experiment: runs a set of morvask forecasts from one analysis,
// each with its own settings, side by side, scores them against verifying
// analyses and persistence, and writes a report folder.
//
// A member is one run of the unchanged program in a directory of its own,
// answered through its dialogue; the tool never reaches into the model.
// The same member run is what -j runs in parallel and what each line of
// the job file runs (for GNU parallel or a Slurm job array), so that both
// ways leave the same member directories, and --collect reads only those.
//
// This file reads the command line; every helper throws, and main says
// what went wrong once.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/versio.h"
#include "tools/comu/linia.h"
#include "tools/experiment/carpeta.h"
#include "tools/experiment/execucio.h"
#include "tools/experiment/experiment.h"
#include "tools/experiment/fitxers.h"
#include "tools/experiment/processos.h"
#include "tools/experiment/preparacio.h"
#include "tools/experiment/recollida.h"
#include "tools/experiment/senyals.h"

namespace morvask::experiment {
namespace {

using eines::ErrorLinia;
using eines::Linia;
using eines::Mida;

// The prose of the help around its options.
const char* ABANS =
    "Runs morvask once per member of an experiment, each in DIR/membres/NAME,\n"
    "scores every member against the verifying analyses and persistence, and\n"
    "writes the report DIR/informe/index.html and DIR/scores.csv.\n"
    "\n"
    "The experiment FILE (paths relative to it; '#' starts a comment line):\n"
    "  title = Faster and slower Earth\n"
    "  analysis = morvask.txt\n"
    "  verify 24h = dia2.txt\n"
    "  maps = 24h                      (lead of the map panels; default: the\n"
    "                                   first verifying lead)\n"
    "  defaults: dt=60 levels=25       (settings for the members below)\n"
    "  member control: dt=60 levels=25 rotation=1 hemispheres=one filter=on\n"
    "  member rapida:  dt=60 levels=25 rotation=2 hemispheres=one filter=on\n"
    "A field file is in the morvask.txt format, or NetCDF followed by the\n"
    "morvask-import options that read it (e.g. z500.nc --units m --time 1).\n"
    "\n"
    "Settings: dt 15, 30 or 60 (minutes); levels (time levels, 2 or more);\n"
    "rotation 0.25, 0.5, 1, 2 or 4; hemispheres one or both; filter on\n"
    "(smoothing) or off; for both hemispheres sign and equator, on or off.\n"
    "Defaults: dt=60 levels=25 rotation=1 hemispheres=one filter=on.\n";

const char* DESPRES =
    "The maps need GrADS (Debian: grads), the score plots gnuplot (gnuplot-nox),\n"
    "NetCDF fields morvask-import; without them the report says what is left out.\n";

// The program's own statuses: 1 when nothing could be done.
int ranalgun(int fets) {
    if (fets > 0) return 0;
    std::fputs("morvask-experiment: no member ran its forecast (see each membres/NAME/consola.txt)\n", stderr);
    return 1;
}

// A path from the command line as it is passed on: one that starts with a
// dash would read as an option to the programs it is given to.
std::string cami(const std::string& c) { return !c.empty() && c[0] == '-' ? "./" + c : c; }

// A field as a printed preset names it: its path from the root, so that it
// holds wherever the file is saved (the options after it as they are).
std::string arrelat(const std::string& entrada) {
    size_t b = entrada.find_first_of(" \t");
    std::string a = absolut(entrada.substr(0, b));
    if (a.find_first_of(" \t\n") != std::string::npos)
        throw std::runtime_error("cannot name " + a + " in an experiment file: its path holds a blank");
    return a + (b == std::string::npos ? "" : entrada.substr(b));
}

// The bounds of the numbers: members side by side up to 256, as many as
// the GrADS processes of morvask-plot and more than the processors of the
// machines this runs on; a preset's lead up to 24999 hours, so that its
// members at 15 minutes stay within the program's 100000 time levels; map
// panels from 300x200 pixels, room for their titles, to morvask-plot's
// 8000 a side.
const long MAXJ = 256, MAXHORES = 24999;
const Mida MIDAMINIMA{300, 200}, MIDAMAXIMA{8000, 8000};

// The processors, within the bound (two when they cannot be counted).
long jpredeterminat() {
    long n = nuclis();
    return n < 1 ? 2 : std::min(n, MAXJ);
}

// What the command line asks.
struct Demanda {
    std::string dir, collect, presetnom, set, morvask, membre;
    std::vector<std::string> verifica, posicionals;
    long j = jpredeterminat(), h = 24;
    Mida mida{1400, 1082};
    bool nomesprepara = false, imprimeix = false;
};

Linia linia(Demanda* o) {
    Linia l("morvask-experiment");
    l.us({"FILE [-j N] [-o DIR] [--prepare]", "--preset rotation|filter|timestep ANALYSIS [options]", "--collect DIR"})
        .abans(ABANS)
        .despres(DESPRES)
        .columna(17)
        .enter("-j", "N", "members run at once (default: the processors), each\nwith its share of them for its threads",
               &o->j, 1, MAXJ)
        .funcio("-o", "DIR", "the experiment's folder (default: FILE without its\nextension; for a preset, its name)",
                [o](const std::string& v) { o->dir = cami(v); })
        .indicador("--prepare",
                   "only set up the members and write the job files\n"
                   "DIR/feines.txt (one command per member, for GNU\n"
                   "parallel: parallel < DIR/feines.txt, also with\n"
                   "--sshlogin over a shared folder) and DIR/feines.slurm\n"
                   "(sbatch --wait DIR/feines.slurm); then --collect DIR",
                   &o->nomesprepara)
        .funcio("--collect", "DIR", "the scores and the report from the member folders",
                [o](const std::string& v) { o->collect = cami(v); })
        .text("--preset", "SET",
              "rotation (0.25x to 4x), filter (on, off) or timestep\n(60, 30, 15 minutes), from ANALYSIS",
              &o->presetnom)
        .funcio("--verify", "24h=F", "a verifying analysis for a preset (repeatable)",
                [o](const std::string& v) {
                    size_t i = v.find('=');
                    if (i == std::string::npos)
                        throw ErrorLinia("--verify needs LEAD=FILE, e.g. 24h=dia2.txt, not '" + v + "'");
                    o->verifica.push_back(v.substr(0, i) + " = " + v.substr(i + 1));
                })
        .enter("--hours", "H", "the lead a preset runs to (default: 24)", &o->h, 1, MAXHORES)
        .text("--set", "SETTINGS", "settings for every member of a preset, e.g. 'hemispheres=both'", &o->set)
        .indicador("--print", "print the preset's experiment file and stop", &o->imprimeix)
        .mida("--size", "WxH", "size of the map panels in pixels (default: 1400x1082)", &o->mida, MIDAMINIMA,
              MIDAMAXIMA)
        .text("--morvask", "PROG", "the program to run (default: beside this tool, or PATH)", &o->morvask)
        .text("--member", "MDIR", "run one prepared member (what the job file does)", &o->membre)
        .ambajudaiversio()
        // The experiment file, or a preset's analysis: with --preset
        // anywhere on the line, this is its ANALYSIS.
        .posicionals(
            "FILE", [o] { return o->presetnom.empty() ? "experiment file" : "analysis"; }, &o->posicionals, 0, 1);
    return l;
}

std::string programa(const Demanda& o) {
    std::string morvask = o.morvask.empty() ? troba("morvask") : o.morvask;
    if (morvask.empty() || !executable(morvask))
        throw std::runtime_error("cannot find the program morvask (give --morvask PROGRAM)");
    return morvask;
}

// A preset's experiment file, printed or run from the current folder.
std::string textpreset(Demanda& o) {
    std::string analisi = o.posicionals.empty() ? "" : o.posicionals[0];
    if (analisi.empty()) throw std::runtime_error("--preset " + o.presetnom + " needs its ANALYSIS (see --help)");
    if (o.imprimeix) {
        analisi = arrelat(analisi);
        for (std::string& v : o.verifica) v = v.substr(0, v.find(" = ") + 3) + arrelat(v.substr(v.find(" = ") + 3));
    }
    if (o.dir.empty()) o.dir = o.presetnom;
    return preset(o.presetnom, analisi, o.verifica, o.set, static_cast<int>(o.h));
}

// FILE's folder by default: its name without the extension.
std::string textfitxer(Demanda& o) {
    if (o.posicionals.empty()) throw std::runtime_error("no experiment file (see --help)");
    if (!o.verifica.empty() || !o.set.empty() || o.imprimeix)
        throw std::runtime_error("--verify, --set and --print go with --preset");
    const std::string& f = o.posicionals[0];
    if (o.dir.empty()) {
        size_t barra = f.find_last_of('/'), punt = f.find_last_of('.');
        o.dir = punt != std::string::npos && (barra == std::string::npos || punt > barra + 1) ? f.substr(0, punt)
                                                                                              : f + ".d";
    }
    return llegir(f);
}

// The members set up, then run here or left for the job files.
int experimenta(Demanda& o) {
    bool ambpreset = !o.presetnom.empty();
    std::string text = ambpreset ? textpreset(o) : textfitxer(o);
    if (ambpreset && o.imprimeix) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    Experiment e = llegirexperiment(text, ambpreset ? "preset " + o.presetnom : o.posicionals[0]);
    std::string morvask = programa(o);
    prepara(e, ambpreset ? "." : pare(o.posicionals[0]), o.dir, text, morvask);
    if (o.nomesprepara) {
        // sbatch alone returns once the array is queued, and a --collect
        // straight after it finds the members not yet run. Each path as
        // the shell reads it back, for the lines to be pasted.
        std::printf(
            "morvask-experiment: %zu members set up in %s\n"
            "morvask-experiment: run them with:  parallel < %s   (or: sbatch --wait %s)\n"
            "morvask-experiment: then:           morvask-experiment --collect %s\n",
            e.membres.size(), cometes(o.dir + "/membres").c_str(), cometes(o.dir + "/feines.txt").c_str(),
            cometes(o.dir + "/feines.slurm").c_str(), cometes(o.dir).c_str());
        return 0;
    }
    executa(o.dir, e.membres, static_cast<int>(std::min<long>(o.j, static_cast<long>(e.membres.size()))),
            absolut(morvask));
    return ranalgun(recull(o.dir, o.mida.amplada, o.mida.alcada));
}

int ordre(Demanda& o) {
    if (!o.collect.empty()) {
        if (!o.posicionals.empty() || !o.presetnom.empty())
            throw std::runtime_error("--collect takes only the experiment's folder");
        bloqueja(o.collect);
        return ranalgun(recull(o.collect, o.mida.amplada, o.mida.alcada));
    }
    if (!o.membre.empty()) return executaunmembre(o.membre, absolut(programa(o)));
    return experimenta(o);
}

}  // namespace
}  // namespace morvask::experiment

int main(int argc, char** argv) {
    using namespace morvask::experiment;
    Demanda o;
    try {
        if (auto estat = linia(&o).llegir(argc, argv)) return *estat;
        instalasenyals();
        int r = ordre(o);
        comprovasenyal();
        return r;
    } catch (const Aturada& x) {
        std::fprintf(stderr, "morvask-experiment: %s\n", x.what());
        return 128 + x.senyal;
    } catch (const std::exception& x) {
        std::fprintf(stderr, "morvask-experiment: %s\n", x.what());
        return 1;
    }
}
