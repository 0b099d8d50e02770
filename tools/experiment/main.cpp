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

const char* AJUDA =
    "Usage: morvask-experiment FILE [-j N] [-o DIR] [--prepare]\n"
    "       morvask-experiment --preset rotation|filter|timestep ANALYSIS [options]\n"
    "       morvask-experiment --collect DIR\n"
    "\n"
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
    "Defaults: dt=60 levels=25 rotation=1 hemispheres=one filter=on.\n"
    "\n"
    "Options:\n"
    "  -j N             members run at once (default: the processors), each\n"
    "                   with its share of them for its threads\n"
    "  -o DIR           the experiment's folder (default: FILE without its\n"
    "                   extension; for a preset, its name)\n"
    "  --prepare        only set up the members and write the job files\n"
    "                   DIR/feines.txt (one command per member, for GNU\n"
    "                   parallel: parallel < DIR/feines.txt, also with\n"
    "                   --sshlogin over a shared folder) and DIR/feines.slurm\n"
    "                   (sbatch --wait DIR/feines.slurm); then --collect DIR\n"
    "  --collect DIR    the scores and the report from the member folders\n"
    "  --preset SET     rotation (0.25x to 4x), filter (on, off) or timestep\n"
    "                   (60, 30, 15 minutes), from ANALYSIS\n"
    "  --verify 24h=F   a verifying analysis for a preset (repeatable)\n"
    "  --hours H        the lead a preset runs to (default: 24)\n"
    "  --set SETTINGS   settings for every member of a preset, e.g. 'hemispheres=both'\n"
    "  --print          print the preset's experiment file and stop\n"
    "  --size WxH       size of the map panels in pixels (default: 1400x1082)\n"
    "  --morvask PROG   the program to run (default: beside this tool, or PATH)\n"
    "  --member MDIR    run one prepared member (what the job file does)\n"
    "  --help           show this text\n"
    "  --version        show the version (alone)\n"
    "\n"
    "The maps need GrADS (Debian: grads), the score plots gnuplot (gnuplot-nox),\n"
    "NetCDF fields morvask-import; without them the report says what is left out.\n";

long nombre(const std::string& opcio, const std::string& v, long minim) {
    char* fi;
    long n = std::strtol(v.c_str(), &fi, 10);
    if (v.empty() || *fi || n < minim)
        throw std::runtime_error(opcio + " needs a whole number of at least " + std::to_string(minim) + ", not '" + v +
                                 "'");
    return n;
}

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

int ordres(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    std::string fitxer, dir, collect, presetnom, analisi, set, morvask, membre;
    std::vector<std::string> verifica, posicionals;
    long j = nuclis(), h = 24;
    int amplada = 1400, alcada = 1082;
    bool nomesprepara = false, imprimeix = false;
    if (j < 1) j = 2;
    for (size_t k = 0; k < a.size(); k++) {
        const std::string& o = a[k];
        auto valor = [&]() -> std::string {
            if (k + 1 >= a.size()) throw std::runtime_error(o + " needs a value (see --help)");
            return a[++k];
        };
        if (o == "--help" || o == "-h") {
            std::fputs(AJUDA, stdout);
            return 0;
        } else if (o == "-j")
            j = nombre(o, valor(), 1);
        else if (o == "-o")
            dir = cami(valor());
        else if (o == "--prepare")
            nomesprepara = true;
        else if (o == "--print")
            imprimeix = true;
        else if (o == "--collect")
            collect = cami(valor());
        else if (o == "--preset")
            presetnom = valor();
        else if (o == "--verify") {
            std::string v = valor();
            size_t i = v.find('=');
            if (i == std::string::npos)
                throw std::runtime_error("--verify needs LEAD=FILE, e.g. 24h=dia2.txt, not '" + v + "'");
            verifica.push_back(v.substr(0, i) + " = " + v.substr(i + 1));
        } else if (o == "--hours")
            h = nombre(o, valor(), 1);
        else if (o == "--set")
            set = valor();
        else if (o == "--morvask")
            morvask = valor();
        else if (o == "--member")
            membre = valor();
        else if (o == "--size") {
            std::string v = valor();
            if (std::sscanf(v.c_str(), "%dx%d", &amplada, &alcada) != 2 || amplada < 300 || alcada < 200)
                throw std::runtime_error("--size needs WIDTHxHEIGHT in pixels, at least 300x200, not '" + v + "'");
        } else if (!o.empty() && o[0] == '-')
            throw std::runtime_error("unknown option '" + o + "' (see --help)");
        else
            // The experiment file, or a preset's analysis: with --preset
            // anywhere on the line, this is its ANALYSIS, so that the
            // options may come in any order.
            posicionals.push_back(o);
    }
    const char* que = presetnom.empty() ? "experiment file" : "analysis";
    if (posicionals.size() > 1)
        throw std::runtime_error(std::string("a second ") + que + " '" + posicionals[1] + "' (see --help)");
    if (!posicionals.empty()) (presetnom.empty() ? fitxer : analisi) = posicionals[0];
    if (!collect.empty()) {
        if (!posicionals.empty() || !presetnom.empty())
            throw std::runtime_error("--collect takes only the experiment's folder");
        bloqueja(collect);
        return ranalgun(recull(collect, amplada, alcada));
    }
    if (morvask.empty()) morvask = troba("morvask");
    if (!membre.empty()) {
        if (morvask.empty() || !executable(morvask))
            throw std::runtime_error("cannot find the program morvask (give --morvask PROGRAM)");
        return executaunmembre(membre, absolut(morvask));
    }
    std::string text, base, nom;
    if (!presetnom.empty()) {
        if (analisi.empty()) throw std::runtime_error("--preset " + presetnom + " needs its ANALYSIS (see --help)");
        if (imprimeix) {
            analisi = arrelat(analisi);
            for (std::string& v : verifica) v = v.substr(0, v.find(" = ") + 3) + arrelat(v.substr(v.find(" = ") + 3));
        }
        text = preset(presetnom, analisi, verifica, set, static_cast<int>(h));
        if (imprimeix) {
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        base = ".";
        nom = "preset " + presetnom;
        if (dir.empty()) dir = presetnom;
    } else {
        if (fitxer.empty()) throw std::runtime_error("no experiment file (see --help)");
        if (!verifica.empty() || !set.empty() || imprimeix)
            throw std::runtime_error("--verify, --set and --print go with --preset");
        text = llegir(fitxer);
        base = pare(fitxer);
        nom = fitxer;
        if (dir.empty()) {
            std::string f = fitxer;
            size_t barra = f.find_last_of('/'), punt = f.find_last_of('.');
            dir = punt != std::string::npos && (barra == std::string::npos || punt > barra + 1) ? f.substr(0, punt)
                                                                                                : f + ".d";
        }
    }
    Experiment e = llegirexperiment(text, nom);
    if (morvask.empty() || !executable(morvask))
        throw std::runtime_error("cannot find the program morvask (give --morvask PROGRAM)");
    prepara(e, base, dir, text, morvask);
    if (nomesprepara) {
        // sbatch alone returns once the array is queued, and a --collect
        // straight after it finds the members not yet run. Each path as
        // the shell reads it back, for the lines to be pasted.
        std::printf(
            "morvask-experiment: %zu members set up in %s\n"
            "morvask-experiment: run them with:  parallel < %s   (or: sbatch --wait %s)\n"
            "morvask-experiment: then:           morvask-experiment --collect %s\n",
            e.membres.size(), cometes(dir + "/membres").c_str(), cometes(dir + "/feines.txt").c_str(),
            cometes(dir + "/feines.slurm").c_str(), cometes(dir).c_str());
        return 0;
    }
    executa(dir, e.membres, static_cast<int>(std::min<long>(j, static_cast<long>(e.membres.size()))), absolut(morvask));
    return ranalgun(recull(dir, amplada, alcada));
}
}  // namespace
}  // namespace morvask::experiment

int main(int argc, char** argv) {
    using namespace morvask::experiment;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return escriureversio("morvask-experiment");
    instalasenyals();
    try {
        int r = ordres(argc, argv);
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
