#include "tools/experiment/preparacio.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "tools/experiment/carpeta.h"
#include "tools/experiment/fitxers.h"
#include "tools/experiment/processos.h"

namespace morvask::experiment {

namespace {

// The descriptor template each member starts from (examples/morvask.ctl).
const char* PLANTILLA =
    "DSET ^morvask.dat\nTITLE forecast\nUNDEF -9999\nXDEF    72 LINEAR 0.0 5.0\nYDEF 36 LINEAR 0.0 2.5\n"
    "ZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\nVARS 1\nZ 1 99 altura geopotencial de 500 hPa\nENDVARS\n";

// Quoted for sbatch, which reads an #SBATCH line's value between double
// quotes with backslash escapes (and takes an unquoted '#' as a comment).
std::string cometesslurm(const std::string& s) {
    std::string r = "\"";
    for (char c : s) r += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return r + "\"";
}

// A line break would end a line of the job files and start a command of
// whatever follows it: such a path is refused.
void senselinia(const std::string& que, const std::string& cami) {
    if (cami.find('\n') != std::string::npos)
        throw std::runtime_error(que +
                                 " holds a line break, which the job files cannot carry: give a path without one");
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

namespace {

// Everything of the experiment in `dir` (DIR or the folder it is prepared
// in), its paths for the job files those of `final` (DIR from anywhere).
void escriu(Experiment e, const std::string& base, const std::string& dir, const std::string& final,
            const std::string& origen, const std::string& jo, const std::string& morvask) {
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
    std::string feines;
    for (const Membre& m : e.membres) {
        std::string md = dir + "/membres/" + m.nom;
        creadirectori(md);
        escriure(md + "/morvask.txt", llegir(dir + "/entrades/analisi/morvask.txt"));
        if (existeix(dir + "/entrades/analisi/morvask.inici"))
            escriure(md + "/morvask.inici", llegir(dir + "/entrades/analisi/morvask.inici"));
        escriure(md + "/morvask.ctl", PLANTILLA);
        escriure(md + "/respostes.txt", respostes(m));
        feines +=
            cometes(jo) + " --member " + cometes(final + "/membres/" + m.nom) + " --morvask " + cometes(morvask) + "\n";
    }
    escriure(dir + "/feines.txt", feines);
    escriure(dir + "/feines.slurm",
             "#!/bin/bash\n"
             "# One task of the array per line of feines.txt: sbatch " +
                 cometes(final + "/feines.slurm") +
                 "\n"
                 "#SBATCH --job-name=morvask-experiment\n"
                 "#SBATCH --array=1-" +
                 std::to_string(e.membres.size()) +
                 "\n"
                 "#SBATCH --ntasks=1\n"
                 "#SBATCH --output=" +
                 cometesslurm(final + "/membres/slurm-%a.out") +
                 "\n"
                 "set -euo pipefail\n"
                 "bash -c \"$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" " +
                 cometes(final + "/feines.txt") + ")\"\n");
    chmod((dir + "/feines.slurm").c_str(), 0755);
}

}  // namespace

// Sets up DIR: every input is read and the whole experiment written into
// a new folder first, so that a refusal leaves an earlier experiment as it
// was; only then does what the tool made before give way to it.
void prepara(Experiment e, const std::string& base, const std::string& dir, const std::string& origen,
             const std::string& morvask) {
    std::string jo = absolut(jomateix()), adir = absolut(dir), amorvask = absolut(morvask);
    senselinia("The current folder", absolut("."));
    senselinia("-o " + dir, dir);
    senselinia("This tool's path", jo);
    senselinia("The program's path (--morvask)", amorvask);
    Presa p = ocupa(dir);
    std::string n;
    try {
        n = nou(dir);
        escriu(e, base, n, adir, origen, jo, amorvask);
        std::string nom = n.substr(n.find_last_of('/') + 1);
        neteja(dir, nom);
        std::vector<std::string> noms;
        for (const Membre& m : e.membres) noms.push_back(m.nom);
        marca(noms);
        for (const char* f :
             {"entrades", "membres", "experiment.txt", "experiment-original.txt", "feines.txt", "feines.slurm"})
            if (std::rename((n + "/" + f).c_str(), (dir + "/" + f).c_str()) != 0)
                throw std::runtime_error("cannot move " + n + "/" + f + " into " + dir);
        buidadirectori(n);
    } catch (...) {
        if (!n.empty()) buidadirectori(n);
        allibera(dir, p);
        throw;
    }
}

}  // namespace morvask::experiment
