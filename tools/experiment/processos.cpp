#include "tools/experiment/processos.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tools/experiment/senyals.h"

namespace morvask::experiment {

pid_t comenca(const Ordre& o) {
    if (o.arguments.empty()) throw std::runtime_error("no program to start");
    comprovasenyal();
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    for (const std::string& a : o.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> entorn = o.entorn;
    const pid_t pare = getpid();
    Seccio s;
    pid_t p = fork();
    if (p < 0) throw std::runtime_error("cannot start a process");
    if (p == 0) {
        // A group of its own, so that ending it ends all it runs; and on
        // Linux its end when the tool ends without a word (SIGKILL).
        setpgid(0, 0);
#if defined(__linux__)
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != pare) _exit(127);
#else
        (void)pare;
#endif
        restableixfill(s);
        if (!o.dir.empty() && chdir(o.dir.c_str()) != 0) _exit(127);
        int in = open(o.entrada.c_str(), O_RDONLY);
        int out = open(o.sortida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        for (std::string& e : entorn) putenv(&e[0]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // (Also here: the signal may come before the child has run at all.)
    setpgid(p, p);
    afegeixfill(p);
    return p;
}

// A process ended by SIGTERM, signal 15, gives 143.
int codi(int estat) { return WIFEXITED(estat) ? WEXITSTATUS(estat) : WIFSIGNALED(estat) ? 128 + WTERMSIG(estat) : -1; }

int espera(pid_t p) {
    int estat;
    while (waitpid(p, &estat, 0) < 0) {
        if (errno != EINTR) {
            Seccio s;
            treufill(p);
            throw std::runtime_error("lost track of a process");
        }
        comprovasenyal();
    }
    {
        Seccio s;
        treufill(p);
    }
    comprovasenyal();
    return codi(estat);
}

int executa(const Ordre& o) { return espera(comenca(o)); }

int nuclis() {
#if defined(__linux__)
    cpu_set_t c;
    if (sched_getaffinity(0, sizeof c, &c) == 0 && CPU_COUNT(&c) > 0) return CPU_COUNT(&c);
#endif
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace morvask::experiment
