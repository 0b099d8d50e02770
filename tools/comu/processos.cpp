/*
 * Starts programs with fork and exec, each leading its own process group, and keeps the pids not
 * yet waited for in vius_. engega adds to that list, acabat polls one pid and takes it off, and
 * atura, which the destructor calls, ends what is left. executatots drives them in one polling
 * loop; when a callback throws, unwinding destroys its Processos and so stops the rest. The last
 * two functions ask about the machine: how many processors there are to use, and whether a program
 * can be found.
 */
#include "tools/comu/processos.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace morvask::eines {

namespace {

// A wait status as one number, the way a shell gives it: exit 3 gives 3, death by SIGKILL (9)
// gives 137, anything else -1.
int codi(int estat) { return WIFEXITED(estat) ? WEXITSTATUS(estat) : WIFSIGNALED(estat) ? 128 + WTERMSIG(estat) : -1; }

void dorm(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep puts the time left back in t, so a sleep cut by a signal goes on for the remainder
    // only.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace

Processos::~Processos() { atura(); }

pid_t Processos::engega(const Programa& p) {
    if (p.arguments.empty()) return -1;
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    // These point into the strings of `p`, which must stay unchanged until the exec.
    for (const std::string& a : p.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork for the child to compare: if the tool died before prctl took effect,
    // no signal would come, but getppid() then gives another process and the child leaves.
    const pid_t pare = getpid();
    pid_t f = fork();
    if (f < 0) return -1;
    if (f == 0) {
        // The group's number becomes the child's pid, which is what lets atura signal the whole
        // group as -pid.
        setpgid(0, 0);
#if defined(__linux__)
        // Its end too when the tool is killed outright.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != pare) _exit(127);
#else
        (void)pare;
#endif
        // Ignored signals and the signal mask survive an exec. Without this reset, a program
        // started by a tool that ignores or blocks SIGTERM would not end on atura's first signal.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
        sigset_t cap;
        sigemptyset(&cap);
        sigprocmask(SIG_SETMASK, &cap, nullptr);
        // From here on relative paths count from `dir`: the input, the output, and a program given
        // with a slash.
        if (!p.dir.empty() && chdir(p.dir.c_str()) != 0) _exit(127);
        int in = open(p.entrada.c_str(), O_RDONLY);
        if (in < 0) _exit(127);
        dup2(in, 0);
        // Both outputs share one open file and so one offset; opened twice, each would write over
        // the other's text.
        if (!p.sortida.empty()) {
            int out = open(p.sortida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0) _exit(127);
            dup2(out, 1);
            dup2(out, 2);
        }
        // Returns only on failure. The child leaves through _exit so that it neither flushes its
        // copy of the tool's buffers nor runs the tool's destructors.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // (Also here: the tool may be stopped before the child has run at all.)
    setpgid(f, f);
    vius_.push_back(f);
    return f;
}

bool Processos::acabat(pid_t p, int* estat) {
    int e;
    pid_t r = waitpid(p, &e, WNOHANG);
    // 0 means still running, and an interrupted call is simply asked again next time. Any other
    // error, such as a pid already waited for, counts as ended with status -1.
    if (r == 0 || (r < 0 && errno == EINTR)) return false;
    // Once waited for, the pid may be given to another process, so it must leave the list before
    // atura could signal it.
    vius_.erase(std::remove(vius_.begin(), vius_.end(), p), vius_.end());
    *estat = r < 0 ? -1 : codi(e);
    return true;
}

void Processos::atura() {
    if (vius_.empty()) return;
    for (pid_t p : vius_) kill(-p, SIGTERM);
    // ImageMagick finishes the image in hand first: a few seconds for it,
    // then no more.
    for (int k = 0; k < 50 && !vius_.empty(); k++) {
        int e;
        // Backwards, so that erasing one entry does not move those still to be visited.
        for (size_t i = vius_.size(); i-- > 0;)
            if (waitpid(vius_[i], &e, WNOHANG) != 0) vius_.erase(vius_.begin() + i);
        if (!vius_.empty()) dorm(100);
    }
    for (pid_t p : vius_) {
        kill(-p, SIGKILL);
        int e;
        while (waitpid(p, &e, 0) < 0 && errno == EINTR) {
        }
    }
    vius_.clear();
}

std::vector<int> executatots(const std::vector<Programa>& ps, int maxim, const std::function<void()>& tic,
                             const std::function<void(size_t, int)>& fi) {
    std::vector<int> estats(ps.size(), -1);
    std::vector<std::pair<pid_t, size_t>> corrent;
    Processos pr;
    size_t seguent = 0;
    while (seguent < ps.size() || !corrent.empty()) {
        // A `maxim` of 0 or less counts as 1; otherwise nothing would start and the outer loop
        // would not end. A program that fails to start takes no place.
        while (seguent < ps.size() && static_cast<int>(corrent.size()) < std::max(1, maxim)) {
            pid_t p = pr.engega(ps[seguent]);
            if (p < 0) {
                estats[seguent] = 127;
                if (fi) fi(seguent, 127);
            } else {
                corrent.push_back({p, seguent});
            }
            seguent++;
        }
        bool algun = false;
        for (size_t i = corrent.size(); i-- > 0;) {
            int e;
            if (pr.acabat(corrent[i].first, &e)) {
                estats[corrent[i].second] = e;
                if (fi) fi(corrent[i].second, e);
                corrent.erase(corrent.begin() + i);
                algun = true;
            }
        }
        if (tic) tic();
        // Sleeps only when none ended in this pass, so a freed place is filled at once.
        if (!algun && !corrent.empty()) dorm(100);
    }
    return estats;
}

int processadors() {
    long n = 0;
#if defined(__linux__)
    cpu_set_t c;
    if (sched_getaffinity(0, sizeof c, &c) == 0) n = CPU_COUNT(&c);
#endif
    if (n <= 0) n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n <= 0) n = 1;
    // nproc takes OpenMP's settings over the processors.
    auto omp = [](const char* var) {
        const char* v = std::getenv(var);
        if (!v) return 0L;
        char* fi;
        long x = std::strtol(v, &fi, 10);
        // A list gives its first number: "4,2" is 4. "4x", "0" and an unset variable give 0, which
        // the callers take as no setting.
        return fi != v && (*fi == 0 || *fi == ',') && x > 0 ? x : 0L;
    };
    // The first variable replaces the count, the second can only lower it: with 8 processors, 16
    // threads and a limit of 12, the result is 12.
    if (long t = omp("OMP_NUM_THREADS")) n = t;
    if (long l = omp("OMP_THREAD_LIMIT")) n = std::min(n, l);
    return static_cast<int>(std::min(n, 1000000L));
}

bool enpath(const std::string& nom) {
    if (nom.find('/') != std::string::npos) return access(nom.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream s(path ? path : "");
    std::string d;
    while (std::getline(s, d, ':')) {
        // An empty entry of PATH stands for the current folder.
        std::string c = (d.empty() ? "." : d) + "/" + nom;
        if (access(c.c_str(), X_OK) == 0) {
            // A folder can pass X_OK too; what opens as a directory is passed over and the search
            // goes on.
            int f = open(c.c_str(), O_RDONLY | O_DIRECTORY);
            if (f < 0) return true;
            close(f);
        }
    }
    return false;
}

}  // namespace morvask::eines
