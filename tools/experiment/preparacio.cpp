#include "tools/experiment/preparacio.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tools/experiment/fitxers.h"
#include "tools/experiment/processos.h"

namespace experiment {

namespace {

// The descriptor template each member starts from (examples/morvask.ctl).
const char* PLANTILLA =
    "DSET ^morvask.dat\nTITLE forecast\nUNDEF -9999\nXDEF    72 LINEAR 0.0 5.0\nYDEF 36 LINEAR 0.0 2.5\n"
    "ZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\nVARS 1\nZ 1 99 altura geopotencial de 500 hPa\nENDVARS\n";

// Quoted for the shell that runs each line of the job file.
std::string cometes(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// A field of the experiment as DIR/entrades/NOM/morvask.txt (and the
// analysis time beside it when known); returns the path relative to DIR.
std::string portaentrada(const Entrada& e, const std::string& base, const std::string& dir, const std::string& nom) {
    std::string origen = relatiu(base, e.cami), desti = dir + "/entrades/" + nom;
    if (!existeix(origen)) throw std::runtime_error("no file " + origen);
    creadirectori(dir + "/entrades");
    creadirectori(desti);
    if (esnetcdf(origen)) {
        std::string import = troba("morvask-import");
        if (import.empty())
            throw std::runtime_error(
                origen + " is NetCDF and morvask-import is not installed (Debian: libnetcdf-dev, then rebuild)");
        Ordre o;
        o.arguments = {import};
        o.arguments.insert(o.arguments.end(), e.opcions.begin(), e.opcions.end());
        o.arguments.insert(o.arguments.end(), {"-o", desti + "/morvask.txt", origen});
        o.sortida = desti + "/import.txt";
        if (executa(o) != 0)
            throw std::runtime_error("morvask-import could not read " + origen + ":\n" + llegir(desti + "/import.txt"));
    } else {
        if (!e.opcions.empty())
            throw std::runtime_error(origen + " is not NetCDF, so it takes no options ('" + e.opcions[0] + "')");
        escriure(desti + "/morvask.txt", llegir(origen));
        std::remove((desti + "/morvask.inici").c_str());
        if (existeix(pare(origen) + "/morvask.inici"))
            escriure(desti + "/morvask.inici", llegir(pare(origen) + "/morvask.inici"));
    }
    llegircamp(llegir(desti + "/morvask.txt"), origen);
    return "entrades/" + nom + "/morvask.txt";
}

}  // namespace

std::string textexperiment(const Experiment& e) {
    std::string s = "# written by morvask-experiment; paths relative to this file\n";
    if (!e.titol.empty()) s += "title = " + e.titol + "\n";
    s += "analysis = " + e.analisi.cami + "\n";
    for (const Verificacio& v : e.verificacions)
        s += "verify " + std::to_string(v.hores) + "h = " + v.entrada.cami + "\n";
    if (e.mapes >= 0) s += "maps = " + std::to_string(e.mapes) + "h\n";
    for (const Membre& m : e.membres) s += "member " + m.nom + ": " + textmembre(m) + "\n";
    return s;
}

// Sets up DIR: the fields, the experiment as it will be collected, one
// folder per member with its input and answers, and the job files.
void prepara(Experiment e, const std::string& base, const std::string& dir, const std::string& origen,
             const std::string& morvask) {
    if (esdirectori(dir)) {
        // Only a folder of an earlier experiment is cleared.
        std::error_code ec;
        bool buit = std::filesystem::is_empty(dir, ec);
        if (!buit && !existeix(dir + "/experiment.txt"))
            throw std::runtime_error(dir + " exists and holds no experiment: give another -o DIR");
        for (const char* d : {"/membres", "/informe", "/entrades"}) buidadirectori(dir + d);
        std::remove((dir + "/scores.csv").c_str());
    } else if (existeix(dir)) {
        throw std::runtime_error(dir + " is not a folder");
    }
    creadirectori(dir);
    e.analisi.cami = portaentrada(e.analisi, base, dir, "analisi");
    Camp a = llegircamp(llegir(dir + "/" + e.analisi.cami), e.analisi.cami);
    for (Verificacio& v : e.verificacions) {
        v.entrada.cami = portaentrada(v.entrada, base, dir, "verificacio-" + std::to_string(v.hores) + "h");
        Camp c = llegircamp(llegir(dir + "/" + v.entrada.cami), v.entrada.cami);
        if (!mateixamalla(c, a))
            throw std::runtime_error("the verifying analysis at " + std::to_string(v.hores) +
                                     "h is on another grid than the analysis");
    }
    escriure(dir + "/experiment.txt", textexperiment(e));
    escriure(dir + "/experiment-original.txt", origen);
    creadirectori(dir + "/membres");
    std::string feines, jo = absolut(jomateix()), adir = absolut(dir);
    for (const Membre& m : e.membres) {
        std::string md = dir + "/membres/" + m.nom;
        creadirectori(md);
        escriure(md + "/morvask.txt", llegir(dir + "/entrades/analisi/morvask.txt"));
        if (existeix(dir + "/entrades/analisi/morvask.inici"))
            escriure(md + "/morvask.inici", llegir(dir + "/entrades/analisi/morvask.inici"));
        escriure(md + "/morvask.ctl", PLANTILLA);
        escriure(md + "/respostes.txt", respostes(m));
        feines += cometes(jo) + " --member " + cometes(adir + "/membres/" + m.nom) + " --morvask " +
                  cometes(absolut(morvask)) + "\n";
    }
    escriure(dir + "/feines.txt", feines);
    escriure(dir + "/feines.slurm",
             "#!/bin/bash\n"
             "# One task of the array per line of feines.txt: sbatch " +
                 adir +
                 "/feines.slurm\n"
                 "#SBATCH --job-name=morvask-experiment\n"
                 "#SBATCH --array=1-" +
                 std::to_string(e.membres.size()) +
                 "\n"
                 "#SBATCH --ntasks=1\n"
                 "#SBATCH --output=" +
                 adir +
                 "/membres/slurm-%a.out\n"
                 "set -euo pipefail\n"
                 "bash -c \"$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " +
                 cometes(adir + "/feines.txt") + ")\"\n");
    chmod((dir + "/feines.slurm").c_str(), 0755);
}

}  // namespace experiment
