// morvask-experiment: runs a set of morvask forecasts from one analysis,
// each with its own settings, side by side, scores them against verifying
// analyses and persistence, and writes a report folder.
//
// A member is one run of the unchanged program in a directory of its own,
// answered through its dialogue; the tool never reaches into the model.
// The same member run is what -j runs in parallel and what each line of
// the job file runs (for GNU parallel or a Slurm job array), so that both
// ways leave the same member directories, and --collect reads only those.
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/dades.h"
#include "io/instant.h"
#include "io/resum.h"
#include "tools/experiment.h"

using namespace experiment;

namespace {

// The defaults named here (24 hours, 1400x1082, one process per processor) are set separately at
// the top of main, so a change there has to be repeated in this text.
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
    "  -j N             members run at once (default: the processors)\n"
    "  -o DIR           the experiment's folder (default: FILE without its\n"
    "                   extension; for a preset, its name)\n"
    "  --prepare        only set up the members and write the job files\n"
    "                   DIR/feines.txt (one command per member, for GNU\n"
    "                   parallel: parallel < DIR/feines.txt, also with\n"
    "                   --sshlogin over a shared folder) and DIR/feines.slurm\n"
    "                   (sbatch DIR/feines.slurm); then --collect DIR\n"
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
    "\n"
    "The maps need GrADS (Debian: grads), the score plots gnuplot (gnuplot-nox),\n"
    "NetCDF fields morvask-import; without them the report says what is left out.\n";

// The descriptor template each member starts from (examples/morvask.ctl).
const char* PLANTILLA =
    "DSET ^morvask.dat\nTITLE forecast\nUNDEF -9999\nXDEF    72 LINEAR 0.0 5.0\nYDEF 36 LINEAR 0.0 2.5\n"
    "ZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\nVARS 1\nZ 1 99 altura geopotencial de 500 hPa\nENDVARS\n";

// Serves both as the filler written into panell.dat and as the UNDEF of its descriptor, where %g
// prints it with six significant digits. A replacement needing more digits would no longer match
// the data.
const float INDEFINIT = -9.99e8f;

// Ends the process at once with status 1. It throws nothing, so a surrounding catch never sees it,
// and local destructors do not run.
[[noreturn]] void error(const std::string& missatge) {
    std::fprintf(stderr, "morvask-experiment: %s\n", missatge.c_str());
    std::exit(1);
}

void avis(const std::string& missatge) { std::fprintf(stderr, "morvask-experiment: warning: %s\n", missatge.c_str()); }

// True for a folder as well as a file; stat follows links, so a link to nothing counts as absent.
bool existeix(const std::string& cami) {
    struct stat e;
    return stat(cami.c_str(), &e) == 0;
}

bool esdirectori(const std::string& cami) {
    struct stat e;
    return stat(cami.c_str(), &e) == 0 && S_ISDIR(e.st_mode);
}

// Throws instead of calling error(), which leaves the choice to the caller: esnetcdf turns a
// failure into false, while main and recull turn it into a message and an exit.
std::string llegir(const std::string& cami) {
    std::ifstream f(cami, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + cami);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream is closed before it is tested, because buffered text may fail to reach a full disk
// only at that point. Any failure ends the program.
void escriure(const std::string& cami, const std::string& text) {
    std::ofstream f(cami, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) error("cannot write " + cami);
}

// Tries first and looks afterwards, so a folder that already exists is accepted. It makes one
// level only: the parent must be there, which is why callers create outer folders first.
void creadirectori(const std::string& cami) {
    if (mkdir(cami.c_str(), 0777) != 0 && !esdirectori(cami))
        error("cannot make the folder " + cami + ": " + std::strerror(errno));
}

// Works on the text alone: "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string pare(const std::string& cami) {
    size_t b = cami.find_last_of('/');
    return b == std::string::npos ? "." : b == 0 ? "/" : cami.substr(0, b);
}

// Joins text without resolving ".." or links. Paths need this before they go into the job file or
// to llanca, since both are used from another working folder.
std::string absolut(const std::string& cami) {
    if (!cami.empty() && cami[0] == '/') return cami;
    char d[4096];
    if (!getcwd(d, sizeof d)) error("cannot tell the current folder");
    return std::string(d) + "/" + cami;
}

// An absolute or empty path comes back unchanged, so experiment.txt may mix absolute paths with
// ones relative to its folder.
std::string relatiu(const std::string& base, const std::string& cami) {
    return cami.empty() || cami[0] == '/' ? cami : base + "/" + cami;
}

// Quoted for the shell.
std::string cometes(const std::string& s) {
    // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'. Other characters have no special meaning between single quotes.
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Gives the exit status of the shell command, or -1 when it was ended by a signal or could not be
// started, so comparing with 0 covers all failures.
int sistema(const std::string& ordre) {
    int r = std::system(ordre.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// readlink adds no terminating zero, so the string is built from the returned length. Without
// /proc the bare name is returned, whose parent is then ".".
std::string jomateix() {
    char c[4096];
    ssize_t n = readlink("/proc/self/exe", c, sizeof c - 1);
    if (n <= 0) return "morvask-experiment";
    return std::string(c, n);
}

// Folders usually carry the execute bit too, so access alone would accept them.
bool executable(const std::string& cami) { return access(cami.c_str(), X_OK) == 0 && !esdirectori(cami); }

// A companion program: beside this tool, then on PATH, then in the source
// tree this tool was built from.
std::string troba(const std::string& nom) {
    // A name with a dot, such as morvask-experiment.gs, is taken as a data file: it need only
    // exist, and PATH is not searched for it. A name without a dot must be executable, except in
    // the source tree, where existing is enough.
    std::string d = pare(jomateix());
    for (const std::string& c : {d + "/" + nom, d + "/../share/morvask/" + nom})
        if (executable(c) || (nom.find('.') != std::string::npos && existeix(c))) return c;
    if (nom.find('.') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::istringstream s(path ? path : "");
        std::string p;
        while (std::getline(s, p, ':'))
            if (!p.empty() && executable(p + "/" + nom)) return p + "/" + nom;
    }
#ifdef MORVASK_FONTS_EINES
    std::string f = std::string(MORVASK_FONTS_EINES) + "/" + nom;
    if (existeix(f)) return f;
#endif
    // Not finding the program is no error here. Callers decide whether to stop, as for morvask, or
    // to go on with less, as for morvask-plot.
    return "";
}

// The name goes into the shell command unquoted, so pass plain literals only, as the callers do
// with "gnuplot" and "grads".
bool enpath(const std::string& nom) { return sistema("command -v " + nom + " >/dev/null 2>&1") == 0; }

// "key = value" lines of morvask.run, morvask.inici and membre.txt; a
// key given twice keeps its last value.
std::map<std::string, std::string> claus(const std::string& cami) {
    // Unlike llegir, a file that cannot be opened is treated as empty text, so callers can ask for
    // a key of a missing file without checking for the file first.
    std::map<std::string, std::string> m;
    std::ifstream f(cami);
    std::ostringstream text;
    text << f.rdbuf();
    for (const auto& kv : llegirclaus(text.str())) m[kv.first] = kv.second;
    return m;
}

// Looks at the first four bytes: "CDF" opens the classic formats and \x89HDF the HDF5 container of
// NetCDF-4. An unreadable file counts as not NetCDF.
bool esnetcdf(const std::string& cami) {
    std::string b;
    try {
        b = llegir(cami).substr(0, 4);
    } catch (...) {
        return false;
    }
    return b.rfind("CDF", 0) == 0 || b == "\x89HDF";
}

// ---- setting up -------------------------------------------------------

// A field of the experiment as DIR/entrades/NOM/morvask.txt (and the
// analysis time beside it when known); returns the path relative to DIR.
std::string portaentrada(const Entrada& e, const std::string& base, const std::string& dir, const std::string& nom) {
    // The source is resolved against the experiment file's folder, but the returned path is
    // relative to DIR. The copy makes DIR self-contained, so it can be collected later without the
    // original fields.
    std::string origen = relatiu(base, e.cami), desti = dir + "/entrades/" + nom;
    if (!existeix(origen)) error("no file " + origen);
    creadirectori(dir + "/entrades");
    creadirectori(desti);
    if (esnetcdf(origen)) {
        std::string import = troba("morvask-import");
        if (import.empty())
            error(origen + " is NetCDF and morvask-import is not installed (Debian: libnetcdf-dev, then rebuild)");
        // Options are quoted one by one, so an option holding a space stays a single argument.
        // Both output streams go to import.txt, which becomes the error message if the import
        // fails.
        std::string ordre = cometes(import);
        for (const std::string& o : e.opcions) ordre += " " + cometes(o);
        ordre += " -o " + cometes(desti + "/morvask.txt") + " " + cometes(origen) + " >" +
                 cometes(desti + "/import.txt") + " 2>&1";
        if (sistema(ordre) != 0)
            error("morvask-import could not read " + origen + ":\n" + llegir(desti + "/import.txt"));
    } else {
        if (!e.opcions.empty()) error(origen + " is not NetCDF, so it takes no options ('" + e.opcions[0] + "')");
        escriure(desti + "/morvask.txt", llegir(origen));
        // An analysis time left from an earlier copy must not stay beside a field that brings
        // none, or later dates would be computed from the wrong start.
        std::remove((desti + "/morvask.inici").c_str());
        if (existeix(pare(origen) + "/morvask.inici"))
            escriure(desti + "/morvask.inici", llegir(pare(origen) + "/morvask.inici"));
    }
    // The parsed field is thrown away; this is a check. A malformed file is reported here under
    // its original name, before any member folder is made from it.
    try {
        llegircamp(llegir(desti + "/morvask.txt"), origen);
    } catch (const std::exception& x) {
        error(x.what());
    }
    return "entrades/" + nom + "/morvask.txt";
}

// Writes the experiment back in a normal form that llegirexperiment reads again in recull. There
// is no defaults line, so the settings of a member rest on what textmembre spells out. A negative
// mapes means no lead was given and its line is left out.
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

// Removes the folder itself and not just its contents, so the caller must create it again before
// writing there. A folder that does not exist is fine.
void buidadirectori(const std::string& d) {
    if (existeix(d) && sistema("rm -rf " + cometes(d)) != 0) error("cannot clear " + d);
}

// Sets up DIR: the fields, the experiment as it will be collected, one
// folder per member with its input and answers, and the job files.
void prepara(Experiment e, const std::string& base, const std::string& dir, const std::string& origen,
             const std::string& morvask) {
    if (esdirectori(dir)) {
        // Only a folder of an earlier experiment is cleared.
        bool buit = sistema("[ -z \"$(ls -A " + cometes(dir) + ")\" ]") == 0;
        // experiment.txt is the mark of a folder this tool made. Without it a folder with anything
        // in it, hidden files included (ls -A), is refused, so a mistyped -o cannot wipe unrelated
        // files.
        if (!buit && !existeix(dir + "/experiment.txt"))
            error(dir + " exists and holds no experiment: give another -o DIR");
        // The members go as a whole, because resultat judges a member by the files it finds: an
        // old morvask.dat or morvask.run would pass for the outcome of the new run.
        for (const char* d : {"/membres", "/informe", "/entrades"}) buidadirectori(dir + d);
        std::remove((dir + "/scores.csv").c_str());
    } else if (existeix(dir)) {
        error(dir + " is not a folder");
    }
    creadirectori(dir);
    // From here on e.analisi.cami names the copy inside DIR, as the verification paths do after
    // the loop below. textexperiment depends on that, since its paths are read relative to DIR.
    e.analisi.cami = portaentrada(e.analisi, base, dir, "analisi");
    Camp a = llegircamp(llegir(dir + "/" + e.analisi.cami), e.analisi.cami);
    for (Verificacio& v : e.verificacions) {
        v.entrada.cami = portaentrada(v.entrada, base, dir, "verificacio-" + std::to_string(v.hores) + "h");
        Camp c = llegircamp(llegir(dir + "/" + v.entrada.cami), v.entrada.cami);
        // The grids must agree exactly, with no tolerance and no interpolation, because scores and
        // persistence use the values of both fields point by point.
        if (c.cols != a.cols || c.files != a.files || c.lon1 != a.lon1 || c.dlon != a.dlon || c.lat1 != a.lat1 ||
            c.dlat != a.dlat)
            error("the verifying analysis at " + std::to_string(v.hores) + "h is on another grid than the analysis");
    }
    // Two versions are kept: experiment.txt, with the paths of the copies, is what recull reads
    // and what lets a later run clear this folder; the other keeps the text as it was given.
    escriure(dir + "/experiment.txt", textexperiment(e));
    escriure(dir + "/experiment-original.txt", origen);
    creadirectori(dir + "/membres");
    // The job lines carry absolute paths because they may be started from any folder, or on
    // another machine that shares this one.
    std::string feines, jo = absolut(jomateix()), adir = absolut(dir);
    for (const Membre& m : e.membres) {
        std::string md = dir + "/membres/" + m.nom;
        creadirectori(md);
        // Taken from the copy in entrades, so all members start from the same bytes even if the
        // original file changes in the meantime.
        escriure(md + "/morvask.txt", llegir(dir + "/entrades/analisi/morvask.txt"));
        if (existeix(dir + "/entrades/analisi/morvask.inici"))
            escriure(md + "/morvask.inici", llegir(dir + "/entrades/analisi/morvask.inici"));
        escriure(md + "/morvask.ctl", PLANTILLA);
        // The answers to the program's dialogue; llanca connects this file to standard input.
        // executaunmembre also takes its presence as the sign of a prepared folder.
        escriure(md + "/respostes.txt", respostes(m));
        // One line per member, in the order of e.membres. The job array depends on this, as it
        // picks its command by line number.
        feines += cometes(jo) + " --member " + cometes(adir + "/membres/" + m.nom) + " --morvask " +
                  cometes(absolut(morvask)) + "\n";
    }
    escriure(dir + "/feines.txt", feines);
    // The array runs from 1 to the number of members because sed counts lines from 1: with five
    // members the range is 1-5, and task 3 runs the third line of feines.txt. Adding a header line
    // to that file would shift the tasks.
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

// ---- running ----------------------------------------------------------

pid_t llanca(const std::string& md, const std::string& morvask) {
    // Returns the child's pid without waiting for it; the caller must collect it with wait or
    // waitpid. morvask must be an absolute path, because the child changes folder before it runs
    // the program.
    pid_t p = fork();
    if (p < 0) error("cannot start a process");
    if (p == 0) {
        // The folder is changed first, so that the two files opened next, and whatever the program
        // opens by a relative name, belong to this member.
        if (chdir(md.c_str()) != 0) _exit(127);
        int in = open("respostes.txt", O_RDONLY), out = open("consola.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // _exit and not exit: the child holds a copy of the parent's unwritten stdio buffers, and
        // exit would print them a second time. 127 is the shell's usual status for a command that
        // could not be run.
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        // Error output shares the open file of standard output, and so its write position; two
        // separate opens would overwrite each other.
        dup2(out, 2);
        // Returns only when the program could not be started, so the line after it is the failure
        // path.
        execl(morvask.c_str(), morvask.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return p;
}

// Folds a wait status into one number as shells do: the exit status itself, or 128 plus the
// signal, so a member killed by signal 9 shows 137.
int codi(int estat) { return WIFEXITED(estat) ? WEXITSTATUS(estat) : WIFSIGNALED(estat) ? 128 + WTERMSIG(estat) : -1; }

// membre.txt is written once the process has ended, and resultat reads both keys back. Its
// existence therefore tells a finished process from one that may still be running.
void anota(const std::string& md, int sortida, double segons) {
    char t[128];
    std::snprintf(t, sizeof t, "estat = %d\nsegons = %.3f\n", sortida, segons);
    escriure(md + "/membre.txt", t);
}

using Rellotge = std::chrono::steady_clock;
// Uses the steady clock, so a correction of the system time during a run does not distort the
// seconds.
double segonsdes(Rellotge::time_point t) { return std::chrono::duration<double>(Rellotge::now() - t).count(); }

// Runs the prepared members, at most `j` at once.
void executa(const std::string& dir, const std::vector<Membre>& membres, int j, const std::string& morvask) {
    // Running children by pid, each with its index in membres and its start time. seguent is the
    // next member to start and fets counts those collected; the loop ends when all have been
    // collected, whatever their exit codes.
    std::map<pid_t, std::pair<size_t, Rellotge::time_point>> vius;
    size_t seguent = 0, fets = 0;
    auto inici = Rellotge::now();
    while (fets < membres.size()) {
        // Fills the free places. j must be at least 1, or nothing would be started and wait would
        // have no child; main ensures this whenever there are members.
        while (vius.size() < static_cast<size_t>(j) && seguent < membres.size()) {
            std::string md = dir + "/membres/" + membres[seguent].nom;
            // The note of an earlier run must go before the start, or a member still running would
            // look like one that has ended.
            std::remove((md + "/membre.txt").c_str());
            vius[llanca(md, morvask)] = {seguent, Rellotge::now()};
            seguent++;
        }
        int estat;
        // Waits for whichever child ends first, so a short member frees its place at once and a
        // long one does not hold up the rest.
        pid_t p = wait(&estat);
        if (p < 0) error("lost track of the members");
        auto it = vius.find(p);
        // A pid that is not in the map is not a member, so it is ignored and not counted.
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
    // Checked first, so that a wrong path gives a clear message instead of a child that ends with
    // 127.
    if (!existeix(md + "/respostes.txt")) error(md + " is not a prepared member (no respostes.txt)");
    auto t = Rellotge::now();
    pid_t p = llanca(md, morvask);
    int estat;
    if (waitpid(p, &estat, 0) < 0) error("lost track of the member");
    int c = codi(estat);
    anota(md, c, segonsdes(t));
    // main returns this as the tool's own status, so GNU parallel or Slurm sees a failed member as
    // a failed job.
    return c;
}

// ---- collecting -------------------------------------------------------

struct Resultat {
    Membre m;
    std::string estat;  // how the member ended, in words
    // The state word from morvask.run, from which resultat derives the readable estat above.
    std::string final;
    // -1 means that membre.txt gave no exit code, which keeps 0 free for a real success. registres
    // counts whole time levels only.
    int sortida = -1, registres = 0;
    double segons = -1;
    std::vector<long> escombrades;
    // The raw bytes of morvask.dat, held in memory for all members at once; registre cuts single
    // time levels out of it.
    std::string dades;
};

// The member's folder as the run left it.
Resultat resultat(const std::string& dir, const Membre& m, const Camp& a) {
    // Missing files are no error here: a member that never ran still gets a row in the report,
    // with no records and a status saying so.
    Resultat r;
    r.m = m;
    std::string md = dir + "/membres/" + m.nom;
    auto membre = claus(md + "/membre.txt");
    Resum absent;
    absent.cols = absent.files = -1;
    Lectura run = llegirresum(existeix(md + "/morvask.run") ? llegir(md + "/morvask.run") : "", absent);
    if (membre.count("estat")) r.sortida = std::atoi(membre["estat"].c_str());
    if (membre.count("segons")) r.segons = std::atof(membre["segons"].c_str());
    r.final = run.resum.final;
    std::istringstream s(run.resum.escombrades);
    long n;
    while (s >> n) r.escombrades.push_back(n);
    if (existeix(md + "/morvask.dat")) r.dades = llegir(md + "/morvask.dat");
    // Bytes of one time level, four per grid point. A grid of 72 columns by 36 rows takes 10368
    // bytes, so a file of 25000 bytes holds two whole levels and the incomplete third is not
    // counted. The cast comes first so that the product is computed in size_t.
    size_t registre = static_cast<size_t>(a.files) * a.cols * 4;
    r.registres = static_cast<int>(r.dades.size() / registre);
    // With another grid the records would be cut at the wrong places and still look like numbers,
    // so collecting stops altogether. A morvask.run that does not state its size is let through.
    if (run.te("cols") && (run.resum.cols != a.cols || run.resum.files != a.files))
        error(md + "/morvask.run describes another grid than the analysis");
    // The program's own last word comes first, and the exit code decides only where that word is
    // missing. A member killed in mid-run has "encurs" in morvask.run and 137 in membre.txt, which
    // gives "stopped without a word"; with no membre.txt it may still be running.
    if (r.final == "complet")
        r.estat = "complete";
    else if (r.final == "noconvergeix")
        r.estat = "did not converge";
    else if (r.final == "interromput")
        r.estat = "interrupted";
    else if (r.final == "error")
        r.estat = "write error";
    else if (r.final == "encurs")
        r.estat = membre.empty() ? "running, or stopped without a word" : "stopped without a word";
    else if (r.sortida >= 0)
        r.estat = "could not start";
    else
        r.estat = "missing (not run)";
    return r;
}

// One line of the score tables. Persistence is stored as a row too, under the member name
// "persistence", by which grafics finds it again.
struct Fila {
    std::string membre;
    int hores;
    Puntuacio p;
};

// Names are written without quotes, so the columns rely on member names holding no comma.
std::string csv(const std::vector<Fila>& files) {
    std::string s = "member,lead_h,rmse_m,bias_m,s1,change_corr\n";
    for (const Fila& f : files)
        s += f.membre + "," + std::to_string(f.hores) + "," + numero(f.p.rmse) + "," + numero(f.p.biaix) + "," +
             numero(f.p.s1) + "," + numero(f.p.correlacio) + "\n";
    return s;
}

// A score that is not a number becomes an empty cell. The format passed in must take exactly one
// double.
std::string fmt(double x, const char* f = "%.1f") {
    if (std::isnan(x)) return "";
    char t[32];
    std::snprintf(t, sizeof t, f, x);
    return t;
}

// Goes through the text once, so the & of an entity it has just written is not escaped again.
// Single quotes pass unchanged, so attributes filled from it must use double quotes.
std::string html(const std::string& s) {
    std::string r;
    for (char c : s)
        r += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return r;
}

// YYYY-MM-DDTHH:MMZ plus some hours, in the same form; "" when not a date.
std::string mesh(const std::string& inici, int hores) {
    // The product is computed in long because of 60L. For example 2001-03-12T12:00Z plus 24 hours
    // gives 2001-03-13T12:00Z.
    Instant t;
    return llegirinstant(inici, &t) ? textinstant(afegirminuts(t, 60L * hores)) : "";
}

std::string hores(double h) {
    // %g drops needless decimals: 24 prints as "24" and 12.5 as "12.5".
    char t[32];
    std::snprintf(t, sizeof t, "%g", h);
    return t;
}

// An image for the report: its file name relative to the report folder, as the page links it, and
// the words used for its heading or alternative text.
struct Pagina {
    std::string fitxer, que;
};

// One page of panels drawn by GrADS from the given fields (an empty field:
// not reached); returns "" or why it was not drawn.
std::string panells(const std::string& inf, const std::string& nom, const Camp& a, const std::string& titol,
                    const std::vector<std::string>& titols, const std::vector<std::vector<double>>& camps, bool canvi,
                    int amplada, int alcada) {
    // Puts all panels into one GrADS data set, one time step per panel, works out a common contour
    // scale, and lets the script draw the page in a scratch folder. Only a finished picture is
    // copied into the report.
    std::string gs = troba("morvask-experiment.gs");
    if (gs.empty()) return "morvask-experiment.gs is missing";
    // A writable array, because mkdtemp replaces the X characters in place.
    char plantilla[] = "/tmp/morvask-experiment-XXXXXX";
    if (!mkdtemp(plantilla)) return "no scratch folder";
    std::string feina = plantilla;
    std::string dades;
    // The limits start crossed, so lo is still above hi after the loop if no finite value was met;
    // both then become 0.
    double lo = 1e30, hi = -1e30, maxabs = 0;
    for (const auto& c : camps)
        for (size_t k = 0; k < a.z.size(); k++) {
            // A missing field is filled with the undefined value instead of being left out, so
            // that time step k in the file stays panel k. Fields that are present must have as
            // many points as a.z.
            float v = c.empty() ? INDEFINIT : static_cast<float>(c[k]);
            // A single infinity or NaN would ruin the contour scale shared by all panels, so such
            // values do not count towards the range.
            if (!c.empty() && std::isfinite(c[k]))
                lo = std::min(lo, c[k]), hi = std::max(hi, c[k]), maxabs = std::max(maxabs, std::fabs(c[k]));
            unsigned char b[4];
            // The byte order has to agree with the little_endian option in the descriptor written
            // below.
            bytesfloat(v, b);
            dades.append(reinterpret_cast<char*>(b), 4);
        }
    double pas, baix;
    int nivells;
    if (lo > hi) lo = hi = 0;
    if (canvi) {
        // Symmetric about zero, a round step, at most about 16 colours.
        const double passos[] = {1, 2, 5, 10, 20, 30, 60, 120, 240, 480, 960, 1920};
        // The largest step is the fallback for a range that no entry can cover in 16 bands.
        pas = passos[11];
        // The first, and so finest, step that fits wins. For a largest change of 130 m a step of
        // 10 would need 26 bands and 20 needs 14, so pas is 20; m is then 7 and baix is -150,
        // which puts edges at -10 and 10 around zero.
        for (double p : passos)
            if (2 * std::ceil(maxabs / p) <= 16) {
                pas = p;
                break;
            }
        // At least one band on either side, so a difference that is zero everywhere still gives a
        // usable scale.
        int m = std::max(1, static_cast<int>(std::ceil(maxabs / pas)));
        // A band around zero stays white: the edges are at half steps.
        baix = -pas * (m + 0.5);
        nivells = 2 * m;
    } else {
        // Heights use contours at multiples of 60 m. Values from 5012 to 5890 give a lower edge of
        // 4980 and an upper one of 5940, that is 16 bands. The added 1 keeps the highest value
        // below the upper edge and leaves one band even when all values are equal.
        pas = 60;
        baix = 60 * std::floor(lo / 60);
        double dalt = 60 * (std::floor(hi / 60) + 1);
        while ((dalt - baix) / pas > 20) pas *= 2;
        nivells = static_cast<int>((dalt - baix) / pas);
    }
    // A band that goes all round ends at lon1 + 360 and not at its last column, or the map would
    // show a gap: 72 columns of 5 degrees end at 355, yet the panel must reach 360. The small
    // tolerance absorbs rounding in dlon.
    double lon2 = a.cols * a.dlon >= 360 - 1e-6 * a.dlon ? a.lon1 + 360 : a.lon1 + (a.cols - 1) * a.dlon;
    // Wide, flat maps (a band all round the globe) fill the page better in
    // fewer columns.
    double aspecte = std::fabs(lon2 - a.lon1) / std::max(1e-6, std::fabs((a.files - 1) * static_cast<double>(a.dlat)));
    // For 72 by 36 points at 5 and 2.5 degrees the ratio is 360 / 87.5, about 4.1, so even six
    // panels are set in two columns. The lower bound on the divisor covers a grid of a single row.
    int ncol = camps.size() <= 1 ? 1 : camps.size() <= 4 || aspecte > 2.5 ? 2 : 3;
    escriure(feina + "/panell.dat", dades);
    char ctl[512];
    // The dates are only a counter: day k stands for panel k. Nine significant digits are enough
    // to restore a float exactly, so the grid does not shift in the conversion to text.
    std::snprintf(
        ctl, sizeof ctl,
        "DSET ^panell.dat\nTITLE panels\nOPTIONS little_endian\nUNDEF %g\nXDEF %d LINEAR %.9g %.9g\n"
        "YDEF %d LINEAR %.9g %.9g\nZDEF 1 LEVELS 500\nTDEF %zu LINEAR 00Z01jan2000 1dy\nVARS 1\nz 0 99 z\nENDVARS\n",
        INDEFINIT, a.cols, a.lon1, a.dlon, a.files, a.lat1, a.dlat, camps.size());
    escriure(feina + "/panell.ctl", ctl);
    std::string t = titol + "\n";
    // After the page title there are two lines per panel, a flag that is 0 for a missing field and
    // then its title. A line break inside a title would push the following lines out of step.
    for (size_t k = 0; k < camps.size(); k++) t += std::string(camps[k].empty() ? "0" : "1") + "\n" + titols[k] + "\n";
    escriure(feina + "/panell.ctl.titols", t);
    escriure(feina + "/morvask-experiment.gs", llegir(gs));
    // Numbers and fixed words only. They go inside the double-quoted run command below, where a
    // free text such as a title could not be passed without more quoting.
    char args[512];
    std::snprintf(args, sizeof args, "panell.ctl %zu %d %g %g %d %s %d %d %g %g %g %g panell.png", camps.size(), ncol,
                  baix, pas, nivells, canvi ? "change" : "heights", amplada, alcada, a.lon1, lon2, a.lat1,
                  a.lat1 + (a.files - 1) * a.dlat);
    // Standard input is /dev/null so that GrADS cannot sit waiting at a prompt. The exit status is
    // ignored; success is judged from the log and the picture.
    sistema("cd " + cometes(feina) + " && grads -blxc \"run morvask-experiment.gs " + args +
            "\" </dev/null >grads.log 2>&1");
    std::string log = llegir(feina + "/grads.log"), r;
    // Both signs are required: the line the script prints to the log, and the picture itself.
    if (log.find("EXPERIMENT PAGE") == std::string::npos || !existeix(feina + "/panell.png"))
        r = "GrADS did not draw " + nom + ":\n" + log.substr(0, 2000);
    else
        escriure(inf + "/" + nom, llegir(feina + "/panell.png"));
    // Reached after success and after a failed drawing alike; by now the part of the log that is
    // reported has been copied into r.
    sistema("rm -rf " + cometes(feina));
    return r;
}

// One PNG per score against lead time, drawn by gnuplot.
std::string grafics(const std::string& inf, const std::vector<Fila>& files, const std::vector<Resultat>& rs,
                    std::vector<Pagina>* fets) {
    // Returns "" or the reason it stopped. Plots finished before a failure stay in fets, so the
    // page can show them next to the note.
    if (!enpath("gnuplot")) return "gnuplot is not installed (Debian: gnuplot-nox): no score plots";
    // The pointer to member lets one loop serve all four scores; a new score needs one more entry
    // here.
    struct Score {
        const char* nom;
        const char* titol;
        double Puntuacio::*camp;
    } scores[] = {{"rmse", "root-mean-square error (m)", &Puntuacio::rmse},
                  {"bias", "mean error (m)", &Puntuacio::biaix},
                  {"s1", "S1 score of the height gradients", &Puntuacio::s1},
                  {"change_corr", "correlation of forecast and observed change", &Puntuacio::correlacio}};
    std::vector<std::string> noms;
    for (const Resultat& r : rs) noms.push_back(r.m.nom);
    noms.push_back("persistence");
    for (const Score& sc : scores) {
        std::string dades, plot;
        int blocs = 0, hmax = 1;
        // Starts at 1 so that the horizontal axis never has zero length.
        for (const Fila& f : files) hmax = std::max(hmax, f.hores);
        for (const std::string& n : noms) {
            std::string bloc;
            for (const Fila& f : files)
                if (f.membre == n && !std::isnan(f.p.*sc.camp))
                    bloc += std::to_string(f.hores) + " " + numero(f.p.*sc.camp) + "\n";
            // A series without a single value gets neither a block nor a plot entry. Persistence
            // drops out of the correlation plot this way, as its forecast change is zero. blocs
            // counts written blocks only, which keeps gnuplot's index numbers right.
            if (bloc.empty()) continue;
            // gnuplot's index separates data sets by two blank lines. A block already ends its
            // last line, so two more line breaks are exactly that.
            dades += (blocs ? "\n\n" : "") + bloc;
            plot += std::string(blocs ? ", " : "") + "'dades-" + sc.nom + ".txt' index " + std::to_string(blocs) +
                    " with linespoints " + (n == "persistence" ? "lc rgb 'black' dt 2 pt 6" : "pt 7") + " title '" + n +
                    "'";
            blocs++;
        }
        if (!blocs) continue;
        escriure(inf + "/dades-" + sc.nom + ".txt", dades);
        std::string png = std::string("puntuacio-") + sc.nom + ".png";
        // The axis runs about a tenth beyond the last lead, rounded up: for 24 hours (24 + 9) / 10
        // is 3, so it ends at 27.
        std::string script = "set terminal pngcairo size 640,400 font 'sans,10'\nset output '" + png +
                             "'\nset title '" + sc.titol +
                             "'\nset xlabel 'lead (h)'\nset grid\nset key outside right\n"
                             "set xrange [0:" +
                             std::to_string(hmax + (hmax + 9) / 10) +
                             "]\n"
                             "set offsets 0, 0, graph 0.05, graph 0.05\nplot " +
                             plot + "\n";
        escriure(inf + "/grafic-" + sc.nom + ".gp", script);
        // Run from inside the report folder because the script names its data and picture without
        // a path.
        if (sistema("cd " + cometes(inf) + " && gnuplot grafic-" + sc.nom + ".gp >/dev/null 2>&1") != 0 ||
            !existeix(inf + "/" + png))
            return std::string("gnuplot could not draw ") + png;
        // Working files are removed only after the plot was drawn; after a failure they stay in
        // the report folder, where the script can be tried by hand.
        std::remove((inf + "/grafic-" + sc.nom + ".gp").c_str());
        std::remove((inf + "/dades-" + sc.nom + ".txt").c_str());
        fets->push_back({png, sc.titol});
    }
    return "";
}

// Works from the files in dir alone and takes nothing from the run in memory. That is what makes a
// local -j run and a later --collect give the same report.
void recull(const std::string& dir, int amplada, int alcada) {
    if (!existeix(dir + "/experiment.txt")) error(dir + " holds no experiment.txt: not an experiment's folder");
    Experiment e;
    Camp a;
    std::vector<std::pair<int, Camp>> vers;
    try {
        e = llegirexperiment(llegir(dir + "/experiment.txt"), dir + "/experiment.txt");
        a = llegircamp(llegir(relatiu(dir, e.analisi.cami)), e.analisi.cami);
        for (const Verificacio& v : e.verificacions) {
            Camp c = llegircamp(llegir(relatiu(dir, v.entrada.cami)), v.entrada.cami);
            // Asked again here, although prepara has checked it, because the files may have
            // changed between setup and collection. error() ends the program from inside this try
            // block.
            if (c.cols != a.cols || c.files != a.files || c.lon1 != a.lon1 || c.dlon != a.dlon || c.lat1 != a.lat1 ||
                c.dlat != a.dlat)
                error("the verifying analysis at " + std::to_string(v.hores) +
                      "h is on another grid than the analysis");
            vers.push_back({v.hores, c});
        }
    } catch (const std::runtime_error& x) {
        error(x.what());
    }
    // Looking up a missing key gives "", so an unknown analysis time just switches off the
    // comparison below and the dates in the titles.
    std::string inici = claus(dir + "/entrades/analisi/morvask.inici")["inici"];
    for (const Verificacio& v : e.verificacions) {
        std::string vi = claus(dir + "/entrades/verificacio-" + std::to_string(v.hores) + "h/morvask.inici")["inici"];
        // Only a warning: scoring against another day may be intended, and the scores do not use
        // the dates. The two times are compared as text, so they must be written in the same form.
        if (!inici.empty() && !vi.empty() && mesh(inici, v.hores) != vi)
            avis("the verifying analysis at " + std::to_string(v.hores) + "h is of " + vi + ", the analysis + " +
                 std::to_string(v.hores) + "h is " + mesh(inici, v.hores));
    }
    std::vector<Resultat> rs;
    for (const Membre& m : e.membres) rs.push_back(resultat(dir, m, a));

    std::vector<Fila> files;
    std::vector<std::string> notes;
    for (const auto& v : vers) {
        for (const Resultat& r : rs) {
            // Record 0 is the starting time, so a lead becomes a record number by dividing minutes
            // by the step: +24 h is record 24 with dt=60 and record 96 with dt=15.
            int reg = v.first * 60 / r.m.dt;
            // With 25 levels and dt=30 the last record is 24, at +12 h, so +24 h (record 48) is
            // noted as not reached instead of being read past the end.
            if (reg >= r.registres) {
                notes.push_back(
                    r.m.nom + " does not reach +" + std::to_string(v.first) + " h (" +
                    (r.registres ? "it ends at +" + hores((r.registres - 1) * r.m.dt / 60.0) + " h" : "no records") +
                    "): no scores there");
                continue;
            }
            files.push_back({r.m.nom, v.first, puntua(a, registre(r.dades, a.files, a.cols, reg), v.second.z, a.z)});
        }
        // Persistence is the analysis itself passed as the forecast, scored by the same function
        // so that the figures can be compared. It has a row for each verifying lead even if no
        // member got that far.
        files.push_back({"persistence", v.first, puntua(a, a.z, v.second.z, a.z)});
    }
    // Written before any drawing, so the scores are kept if a later step ends the program.
    escriure(dir + "/scores.csv", csv(files));

    std::string inf = dir + "/informe";
    // File names contain the lead, so pictures from an earlier collection with another lead would
    // otherwise stay behind in the report.
    buidadirectori(inf);
    creadirectori(inf);
    escriure(inf + "/scores.csv", csv(files));
    // Rounded for reading, with one decimal and two for the correlation; the CSV goes through
    // numero instead.
    std::string md =
        "| member | lead (h) | RMSE (m) | mean error (m) | S1 | change correlation |\n|---|---:|---:|---:|---:|---:|\n";
    for (const Fila& f : files)
        md += "| " + f.membre + " | " + std::to_string(f.hores) + " | " + fmt(f.p.rmse) + " | " + fmt(f.p.biaix) +
              " | " + fmt(f.p.s1) + " | " + fmt(f.p.correlacio, "%.2f") + " |\n";
    escriure(inf + "/scores.md", md);

    // Each finished member's own descriptor with the real time axis, for
    // opening in GrADS beside the report.
    std::string plot = troba("morvask-plot");
    // From the build tree, morvask-plot reads the run's files through the
    // morvask-temps built beside this tool.
    if (!std::getenv("MORVASK_EINES") && executable(pare(jomateix()) + "/morvask-temps"))
        setenv("MORVASK_EINES", pare(jomateix()).c_str(), 1);
    // The result is ignored because the report does not depend on these descriptors. A member
    // without a whole record is passed over.
    for (const Resultat& r : rs)
        if (r.registres > 0 && !plot.empty())
            sistema(cometes(plot) + " --descriptor --dir " + cometes(dir + "/membres/" + r.m.nom) + " >/dev/null 2>&1");

    // The panels: every member at the chosen lead and at its last level,
    // and each member less the first at the chosen lead.
    std::vector<Pagina> pagines;
    // The lead asked for comes first, then the first verifying lead; without either, the longest
    // lead any member reached, in whole hours, is used a few lines below.
    int lead = e.mapes >= 0 ? e.mapes : !vers.empty() ? vers[0].first : -1;
    int hmax = 0;
    for (const Resultat& r : rs) hmax = std::max(hmax, r.registres ? (r.registres - 1) * r.m.dt / 60 : 0);
    if (lead < 0) lead = hmax;
    // The date is added only for whole hours, since mesh takes no fractions: +12.5 h is shown
    // without one.
    auto quan = [&](double h) {
        std::string d = mesh(inici, static_cast<int>(h));
        return "+" + hores(h) + " h" + (d.empty() || h != std::floor(h) ? "" : ", " + d);
    };
    // Collects what could not be drawn and why. The entries go out as warnings and also into the
    // Notes of the page.
    std::vector<std::string> senseres;
    if (!enpath("grads")) {
        senseres.push_back("GrADS is not installed (Debian: grads): no maps");
    } else {
        // An empty vector means that this member has no record exactly at that hour or ended
        // before it, which panells understands as a blank panel.
        auto alead = [&](const Resultat& r, int h) {
            int reg = h * 60 / r.m.dt;
            return h * 60 % r.m.dt == 0 && reg < r.registres ? registre(r.dades, a.files, a.cols, reg)
                                                             : std::vector<double>();
        };
        // Fields and titles are always added in pairs, so entry k of a title list belongs to entry
        // k of its field list.
        std::vector<std::vector<double>> cl, cf, cd;
        std::vector<std::string> tl, tf, td;
        for (const Resultat& r : rs) {
            cl.push_back(alead(r, lead));
            tl.push_back(r.m.nom);
            // Members may end at different times, so these panels carry their own lead in the
            // title instead of sharing the one of the page.
            cf.push_back(r.registres ? registre(r.dades, a.files, a.cols, r.registres - 1) : std::vector<double>());
            tf.push_back(r.m.nom + (r.registres ? " " + quan((r.registres - 1) * r.m.dt / 60.0) : ""));
        }
        // The first member is the reference. With a single member the list stays empty and the
        // difference page is left out; if either field is missing, the panel is kept but blank.
        for (size_t k = 1; k < rs.size(); k++) {
            std::vector<double> d;
            if (!cl[0].empty() && !cl[k].empty())
                for (size_t i = 0; i < a.z.size(); i++) d.push_back(cl[k][i] - cl[0][i]);
            cd.push_back(d);
            td.push_back(rs[k].m.nom + " - " + rs[0].m.nom);
        }
        std::string nl = "mapes-" + std::to_string(lead) + "h.png",
                    nd = "diferencies-" + std::to_string(lead) + "h.png";
        // The table holds references to the lists above, not copies, so those must be complete
        // before the loop and must outlive it.
        struct {
            std::string nom, titol, que;
            std::vector<std::vector<double>>& camps;
            std::vector<std::string>& titols;
            bool canvi;
        } fulls[] = {
            {nl, "500 hPa height (m), " + quan(lead), "Every member at " + quan(lead), cl, tl, false},
            {"mapes-final.png", "500 hPa height (m), last time level", "Every member at its last time level", cf, tf,
             false},
            {nd, "difference from " + rs[0].m.nom + " (m), " + quan(lead),
             "Each member less " + rs[0].m.nom + " at " + quan(lead), cd, td, true},
        };
        for (auto& f : fulls) {
            // A page without panels, as with one member, is dropped silently. A page whose panels
            // are all blank gets a note instead of a picture.
            if (f.camps.empty()) continue;
            bool algun = false;
            for (const auto& c : f.camps) algun = algun || !c.empty();
            if (!algun) {
                senseres.push_back(f.que + ": no member has a field there");
                continue;
            }
            std::string no = panells(inf, f.nom, a, f.titol, f.titols, f.camps, f.canvi, amplada, alcada);
            if (no.empty())
                pagines.push_back({f.nom, f.que});
            else
                senseres.push_back(no);
        }
    }
    std::vector<Pagina> grafs;
    // Since persistence always adds a row, files is empty only when there was no verifying
    // analysis at all.
    std::string g = files.empty() ? "no verifying analysis: no scores to plot" : grafics(inf, files, rs, &grafs);
    if (!g.empty()) senseres.push_back(g);
    for (const std::string& s : senseres) avis(s);

    // The page, with everything side by side.
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    html(e.titol.empty() ? "morvask experiment" : e.titol) +
                    "</title>\n<style>\nbody { font-family: sans-serif; margin: 1.5em; max-width: 1500px; }\n"
                    "table { border-collapse: collapse; margin: 0.5em 0 1.5em; }\n"
                    "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; }\ntd.n { text-align: right; }\n"
                    "th { background: #eee; }\nimg { max-width: 100%; border: 1px solid #ddd; }\n"
                    ".plots img { max-width: 640px; }\n</style>\n</head>\n<body>\n<h1>" +
                    html(e.titol.empty() ? "morvask experiment" : e.titol) + "</h1>\n<p>Analysis: <code>" +
                    html(e.analisi.cami) + "</code>" + (inici.empty() ? "" : ", " + html(inici)) + ". " +
                    std::to_string(rs.size()) + " members.</p>\n";
    // The eight headings must stay in step with the cells of the row built in the loop below.
    h += "<h2>Members</h2>\n<table id=\"membres\">\n<tr><th>member</th><th>settings</th><th>answers</th><th>status</th>"
         "<th>levels written</th><th>last lead (h)</th><th>sweeps per step (mean, max)</th><th>time (s)</th></tr>\n";
    for (const Resultat& r : rs) {
        std::string resp = respostes(r.m);
        std::replace(resp.begin(), resp.end(), '\n', ' ');
        long suma = 0, maxim = 0;
        // The mean is formed further down only when the list is not empty, which avoids a division
        // by zero.
        for (long x : r.escombrades) suma += x, maxim = std::max(maxim, x);
        // The exit code is shown only above 0: success needs no mention, and -1 means it is not
        // known.
        h += "<tr><td>" + html(r.m.nom) + "</td><td><code>" + html(textmembre(r.m)) + "</code></td><td><code>" +
             html(resp) + "</code></td><td>" + html(r.estat) +
             (r.sortida > 0 ? " (exit " + std::to_string(r.sortida) + ")" : "") + "</td><td class=\"n\">" +
             std::to_string(r.registres) + "</td><td class=\"n\">" +
             (r.registres ? hores((r.registres - 1) * r.m.dt / 60.0) : "") + "</td><td class=\"n\">" +
             (r.escombrades.empty()
                  ? ""
                  : fmt(static_cast<double>(suma) / r.escombrades.size(), "%.0f") + ", " + std::to_string(maxim)) +
             "</td><td class=\"n\">" + (r.segons >= 0 ? fmt(r.segons, "%.2f") : "") + "</td></tr>\n";
    }
    h += "</table>\n<h2>Scores</h2>\n";
    if (files.empty()) {
        h += "<p>No verifying analysis: no scores.</p>\n";
    } else {
        h += "<p>Over the interior points, weighted by the cosine of latitude. RMSE and mean error (forecast less "
             "verifying analysis) in metres; S1 of the height gradients (0 perfect, 100 no skill); correlation of "
             "the forecast change with the observed change since the analysis (none for persistence, whose "
             "change is zero). Also in <a href=\"scores.csv\">scores.csv</a> and <a "
             "href=\"scores.md\">scores.md</a>.</p>\n"
             "<table id=\"puntuacions\">\n<tr><th>member</th><th>lead (h)</th><th>RMSE (m)</th><th>mean error (m)</th>"
             "<th>S1</th><th>change correlation</th></tr>\n";
        for (const Fila& f : files)
            h += "<tr><td>" + html(f.membre) + "</td><td class=\"n\">" + std::to_string(f.hores) +
                 "</td><td class=\"n\">" + fmt(f.p.rmse) + "</td><td class=\"n\">" + fmt(f.p.biaix) +
                 "</td><td class=\"n\">" + fmt(f.p.s1) + "</td><td class=\"n\">" + fmt(f.p.correlacio, "%.2f") +
                 "</td></tr>\n";
        h += "</table>\n";
    }
    if (!notes.empty() || !senseres.empty()) {
        h += "<h2>Notes</h2>\n<ul>\n";
        for (const std::string& n : notes) h += "<li>" + html(n) + "</li>\n";
        // Just the first line of each entry goes on the page, because a GrADS failure carries up
        // to 2000 characters of log; the warnings have shown it in full.
        for (const std::string& n : senseres) h += "<li>" + html(n.substr(0, n.find('\n'))) + "</li>\n";
        h += "</ul>\n";
    }
    if (!grafs.empty()) {
        h += "<h2>Scores against lead time</h2>\n<div class=\"plots\">\n";
        for (const Pagina& p : grafs) h += "<img src=\"" + p.fitxer + "\" alt=\"" + html(p.que) + "\">\n";
        h += "</div>\n";
    }
    if (!pagines.empty()) {
        h += "<h2>Maps</h2>\n";
        for (const Pagina& p : pagines)
            h += "<h3>" + html(p.que) + "</h3>\n<p><img src=\"" + p.fitxer + "\" alt=\"" + html(p.que) + "\"></p>\n";
    }
    h += "</body>\n</html>\n";
    // Written after the pictures and tables it links to, so a page that exists does not point to
    // files still to come.
    escriure(inf + "/index.html", h);

    for (const Resultat& r : rs)
        std::printf("morvask-experiment: %-12s %s, %d levels%s\n", r.m.nom.c_str(), r.estat.c_str(), r.registres,
                    r.segons >= 0 ? (", " + fmt(r.segons, "%.2f") + " s").c_str() : "");
    std::printf("morvask-experiment: scores in %s/scores.csv, report %s/index.html\n", dir.c_str(), inf.c_str());
}

// The whole text must be a number, so "4x" and "" are refused, and so is anything below minim.
long nombre(const std::string& opcio, const std::string& v, long minim) {
    char* fi;
    long n = std::strtol(v.c_str(), &fi, 10);
    if (v.empty() || *fi || n < minim)
        error(opcio + " needs a whole number of at least " + std::to_string(minim) + ", not '" + v + "'");
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    std::string fitxer, dir, collect, presetnom, analisi, set, morvask, membre;
    std::vector<std::string> verifica;
    long j = sysconf(_SC_NPROCESSORS_ONLN), h = 24;
    int amplada = 1400, alcada = 1082;
    bool nomesprepara = false, imprimeix = false;
    // sysconf gives -1 when it cannot tell the number of processors.
    if (j < 1) j = 2;
    for (size_t k = 0; k < a.size(); k++) {
        const std::string& o = a[k];
        // Each call moves k forward, so --preset can call it twice to take the set and then the
        // analysis. o still refers to the option itself, which keeps the error messages right.
        auto valor = [&]() -> std::string {
            if (k + 1 >= a.size()) error(o + " needs a value (see --help)");
            return a[++k];
        };
        if (o == "--help" || o == "-h") {
            std::fputs(AJUDA, stdout);
            return 0;
        } else if (o == "-j")
            j = nombre(o, valor(), 1);
        else if (o == "-o")
            dir = valor();
        else if (o == "--prepare")
            nomesprepara = true;
        else if (o == "--print")
            imprimeix = true;
        else if (o == "--collect")
            collect = valor();
        else if (o == "--preset") {
            presetnom = valor();
            analisi = valor();
        } else if (o == "--verify") {
            std::string v = valor();
            size_t i = v.find('=');
            if (i == std::string::npos) error("--verify needs LEAD=FILE, e.g. 24h=dia2.txt, not '" + v + "'");
            // Rewritten as in an experiment file: 24h=dia2.txt becomes "24h = dia2.txt". It is
            // split at the first =, so the file name may contain another.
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
                error("--size needs WIDTHxHEIGHT in pixels, at least 300x200, not '" + v + "'");
        } else if (!o.empty() && o[0] == '-')
            error("unknown option '" + o + "' (see --help)");
        else if (fitxer.empty())
            fitxer = o;
        else
            error("a second experiment file '" + o + "' (see --help)");
    }
    // Handled before the search for morvask, because collecting needs finished folders and not the
    // program.
    if (!collect.empty()) {
        if (!fitxer.empty() || !presetnom.empty()) error("--collect takes only the experiment's folder");
        recull(collect, amplada, alcada);
        return 0;
    }
    // May stay empty here. It is tested later, so that --print also works where morvask is not
    // installed.
    if (morvask.empty()) morvask = troba("morvask");
    if (!membre.empty()) {
        if (morvask.empty() || !executable(morvask)) error("cannot find the program morvask (give --morvask PROGRAM)");
        return executaunmembre(membre, absolut(morvask));
    }
    std::string text, base, nom;
    if (!presetnom.empty()) {
        if (!fitxer.empty()) error("a preset takes its analysis after --preset SET, and no experiment file");
        try {
            text = preset(presetnom, analisi, verifica, set, static_cast<int>(h));
        } catch (const std::runtime_error& x) {
            error(x.what());
        }
        // Stops before any folder is made or cleared.
        if (imprimeix) {
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        // Files of a preset come from the command line, so they are relative to the current
        // folder, not to an experiment file.
        base = ".";
        nom = "preset " + presetnom;
        if (dir.empty()) dir = presetnom;
    } else {
        if (fitxer.empty()) error("no experiment file (see --help)");
        // Refused rather than ignored, so nobody takes a run for one with settings that never
        // reached it.
        if (!verifica.empty() || !set.empty() || imprimeix) error("--verify, --set and --print go with --preset");
        try {
            text = llegir(fitxer);
        } catch (const std::runtime_error& x) {
            error(x.what());
        }
        base = pare(fitxer);
        nom = fitxer;
        if (dir.empty()) {
            std::string f = fitxer;
            // The dot counts as an extension only inside the last part of the path and not as its
            // first character: exp/a.txt gives exp/a, while exp.d/run gives exp.d/run.d. The added
            // .d keeps the folder from having the same name as the file.
            size_t barra = f.find_last_of('/'), punt = f.find_last_of('.');
            dir = punt != std::string::npos && (barra == std::string::npos || punt > barra + 1) ? f.substr(0, punt)
                                                                                                : f + ".d";
        }
    }
    Experiment e;
    try {
        e = llegirexperiment(text, nom);
    } catch (const std::runtime_error& x) {
        error(x.what());
    }
    // Tested before prepara, which clears the results of an earlier run; --prepare needs the
    // program too, as its path goes into the job file.
    if (morvask.empty() || !executable(morvask)) error("cannot find the program morvask (give --morvask PROGRAM)");
    prepara(e, base, dir, text, morvask);
    if (nomesprepara) {
        std::printf(
            "morvask-experiment: %zu members set up in %s/membres\n"
            "morvask-experiment: run them with:  parallel < %s/feines.txt   (or: sbatch %s/feines.slurm)\n"
            "morvask-experiment: then:           morvask-experiment --collect %s\n",
            e.membres.size(), dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str());
        return 0;
    }
    // No more places than members, and -j has already been held to at least 1.
    executa(dir, e.membres, static_cast<int>(std::min<long>(j, static_cast<long>(e.membres.size()))), absolut(morvask));
    recull(dir, amplada, alcada);
    // Members that failed do not change the exit status; their state is in the report and in the
    // lines recull prints.
    return 0;
}
