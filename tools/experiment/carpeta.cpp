#include "tools/experiment/carpeta.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "tools/experiment/fitxers.h"

namespace fs = std::filesystem;

namespace morvask::experiment {

const char* MARCA = ".morvask-experiment";

namespace {

// The leading '#' makes aliena skip this line when it reads the marker back.
const char* CAP = "# made by morvask-experiment, which clears only what it lists here\n";

// What every experiment makes beside its members.
const char* FETS[] = {
    "experiment.txt", "experiment-original.txt", "feines.txt", "feines.slurm", "entrades", "membres", "informe",
    "scores.csv"};

// The folder a new experiment is prepared in before it takes the old one's
// place (one left by a tool that was killed is the tool's too).
const char* NOU = ".morvask-experiment-nou.";

// Held open for the lock until the process ends.
int fdmarca = -1;

bool comenca(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The names are collected before any is used, so neteja can delete entries without disturbing a
// directory iteration.
std::vector<std::string> entrades(const std::string& dir) {
    std::vector<std::string> r;
    std::error_code e;
    for (fs::directory_iterator it(dir, e), fi; !e && it != fi; it.increment(e))
        r.push_back(it->path().filename().string());
    if (e) throw std::runtime_error("cannot list " + dir + ": " + e.message());
    return r;
}

// The first thing in `dir` that the tool did not make, or "".
std::string aliena(const std::string& dir) {
    std::set<std::string> fets(std::begin(FETS), std::end(FETS));
    std::string llista = llegir(dir + "/" + MARCA);
    size_t a = 0;
    while (a < llista.size()) {
        size_t b = llista.find('\n', a);
        if (b == std::string::npos) b = llista.size();
        if (llista[a] != '#') fets.insert(llista.substr(a, b - a));
        a = b + 1;
    }
    for (const std::string& n : entrades(dir))
        if (n != MARCA && !comenca(n, NOU) && !fets.count(n)) return n;
    if (!esdirectori(dir + "/membres")) return "";
    for (const std::string& n : entrades(dir + "/membres")) {
        // The job array's own output files (slurm-N.out) are the tool's too.
        bool slurm = comenca(n, "slurm-") && n.size() > 10 && n.compare(n.size() - 4, 4, ".out") == 0;
        if (!slurm && !fets.count("membres/" + n)) return "membres/" + n;
    }
    return "";
}

// The lock is exclusive for the tool that prepares, runs or collects the
// folder, and shared among the members that its job file runs.
void bloca(const std::string& dir) {
    std::string m = dir + "/" + MARCA;
    int fd = open(m.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + m + ": " + std::strerror(errno));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A shared lock taken where the exclusive one is not: only members hold it.
        const bool membres = flock(fd, LOCK_SH | LOCK_NB) == 0;
        close(fd);
        if (membres)
            throw std::runtime_error("members of " + dir +
                                     " are still running (from its job file): wait for them, or give another -o DIR");
        throw std::runtime_error(dir + " is in use by another morvask-experiment: wait for it, or give another -o DIR");
    }
    fdmarca = fd;
}

}  // namespace

void comparteix(const std::string& md) {
    std::string m = md + "/../../" + MARCA;
    int fd = open(m.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error(md + " is not a member of an experiment's folder (no " + MARCA +
                                 " two folders up): prepare it with --prepare");
    // A file system without locks runs the member unlocked, as before.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        std::string dir = md;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        throw std::runtime_error(pare(pare(dir)) +
                                 " is in use by another morvask-experiment: wait for it, then run the member");
    }
    fdmarca = fd;
}

Presa ocupa(const std::string& dir) {
    Presa p;
    if (!existeix(dir)) {
        std::error_code e;
        // create_directory returns false without an error if the folder has appeared meanwhile, so
        // allibera will not remove a folder that another process made.
        p.carpeta = fs::create_directory(dir, e);
        if (e) throw std::runtime_error("cannot make the folder " + dir + ": " + e.message());
    }
    if (!esdirectori(dir)) throw std::runtime_error(dir + " is not a folder");
    // This must be asked before bloca, which creates the marker when it is absent.
    bool marcada = existeix(dir + "/" + MARCA);
    if (!marcada && !entrades(dir).empty())
        throw std::runtime_error(dir + " exists and holds no experiment: give another -o DIR");
    p.marca = !marcada;
    bloca(dir);
    if (marcada) {
        std::string a = aliena(dir);
        if (!a.empty())
            throw std::runtime_error(dir + " holds " + a +
                                     ", which morvask-experiment did not make: move it, or give another -o DIR");
    }
    return p;
}

void bloqueja(const std::string& dir) {
    if (!existeix(dir + "/experiment.txt"))
        throw std::runtime_error(dir + " holds no experiment.txt: not an experiment's folder");
    // Tested here because bloca would otherwise create the marker and make any folder look like
    // the tool's.
    if (!existeix(dir + "/" + MARCA))
        throw std::runtime_error(dir + " was not made by morvask-experiment (no " + MARCA +
                                 "): not an experiment's folder");
    bloca(dir);
}

// The marker is not in FETS, so the locked file survives the clearing. `queda` is compared with
// bare entry names, while nou returns a path that starts with `dir`, so only its last part may be
// passed.
void neteja(const std::string& dir, const std::string& queda) {
    for (const char* n : FETS) buidadirectori(dir + "/" + n);
    for (const std::string& n : entrades(dir))
        if (comenca(n, NOU) && n != queda) buidadirectori(dir + "/" + n);
}

std::string nou(const std::string& dir) {
    std::string t = dir + "/" + NOU + "XXXXXX";
    if (!mkdtemp(&t[0])) throw std::runtime_error("cannot make a folder in " + dir + ": " + std::strerror(errno));
    return t;
}

// Writes in place through the locked descriptor; a new file put under the same name would not
// carry the lock. A short write counts as a failure.
void marca(const std::vector<std::string>& membres) {
    std::string s = CAP;
    for (const std::string& m : membres) s += "membres/" + m + "\n";
    if (ftruncate(fdmarca, 0) != 0 || pwrite(fdmarca, s.data(), s.size(), 0) != static_cast<ssize_t>(s.size()))
        throw std::runtime_error(std::string("cannot write the marker ") + MARCA + ": " + std::strerror(errno));
}

void allibera(const std::string& dir, const Presa& p) {
    if (p.carpeta)
        buidadirectori(dir);
    else if (p.marca)
        std::remove((dir + "/" + MARCA).c_str());
}

}  // namespace morvask::experiment
