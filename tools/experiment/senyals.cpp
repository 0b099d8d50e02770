#include "tools/experiment/senyals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace morvask::experiment {

namespace {

// The signals whose default is to end a process and that only ever come
// from outside (a fault's own signal, or SIGXFSZ from a write, are the
// tool's to die of).
struct Senyal {
    int n;
    const char* nom;
};
const Senyal TERMINALS[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"},
    {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"},
#ifdef SIGPOLL
    {SIGPOLL, "SIGIO"},
#endif
#ifdef SIGPWR
    {SIGPWR, "SIGPWR"},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT"},
#endif
};

// The signal that came (the first), for the tool's own path out.
volatile sig_atomic_t rebut = 0;

// The programs running, each its group's leader; changed only inside a
// Seccio, so the handler never reads it half changed.
std::vector<pid_t> fills;

// The signals with a handler, and their set.
std::vector<int> atesos;
sigset_t conjunt;

void atendre(int n) {
    const int error = errno;
    if (!rebut) rebut = n;
    for (pid_t p : fills)
        if (kill(-p, SIGTERM) != 0) kill(p, SIGTERM);
    errno = error;
}

std::vector<int> senyals() {
    std::vector<int> s;
    for (const Senyal& t : TERMINALS) s.push_back(t.n);
#ifdef SIGRTMIN
    for (int n = SIGRTMIN; n <= SIGRTMAX; n++) s.push_back(n);
#endif
    return s;
}

std::string nom(int n) {
    for (const Senyal& t : TERMINALS)
        if (t.n == n) return t.nom;
#ifdef SIGRTMIN
    if (n >= SIGRTMIN && n <= SIGRTMAX) return n == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(n - SIGRTMIN);
#endif
    return "?";
}

bool acabat(pid_t p) {
    int estat;
    pid_t r = waitpid(p, &estat, WNOHANG);
    return r == p || (r < 0 && errno == ECHILD);
}

// Every program still running, ended and waited for: SIGTERM, then after a
// grace period SIGKILL for a group still there.
void acaba() {
    std::vector<pid_t> vius;
    {
        Seccio s;
        vius = fills;
    }
    for (pid_t p : vius)
        if (kill(-p, SIGTERM) != 0) kill(p, SIGTERM);
    const timespec pausa = {0, 20 * 1000 * 1000};
    for (int k = 0; k < 250 && !vius.empty(); k++) {
        for (size_t i = vius.size(); i-- > 0;)
            if (acabat(vius[i])) vius.erase(vius.begin() + static_cast<long>(i));
        if (!vius.empty()) nanosleep(&pausa, nullptr);
    }
    for (pid_t p : vius) {
        if (kill(-p, SIGKILL) != 0) kill(p, SIGKILL);
        while (waitpid(p, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Seccio s;
    fills.clear();
}

}  // namespace

Aturada::Aturada(int n)
    : std::runtime_error("stopped by signal " + std::to_string(n) + " (" + nom(n) + ")"), senyal(n) {}

void instalasenyals() {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = atendre;
    sigemptyset(&conjunt);
    for (int n : senyals()) {
        struct sigaction abans;
        if (sigaction(n, nullptr, &abans) == 0 && abans.sa_handler == SIG_IGN) continue;
        atesos.push_back(n);
        sigaddset(&conjunt, n);
    }
    // No SA_RESTART: a wait for a program returns at the signal.
    a.sa_mask = conjunt;
    for (int n : atesos) sigaction(n, &a, nullptr);
}

void comprovasenyal() {
    const int n = rebut;
    if (!n) return;
    acaba();
    throw Aturada(n);
}

Seccio::Seccio() { sigprocmask(SIG_BLOCK, &conjunt, &abans_); }
Seccio::~Seccio() { sigprocmask(SIG_SETMASK, &abans_, nullptr); }

void afegeixfill(pid_t p) { fills.push_back(p); }

void treufill(pid_t p) {
    for (size_t k = 0; k < fills.size(); k++)
        if (fills[k] == p) {
            fills.erase(fills.begin() + static_cast<long>(k));
            return;
        }
}

void restableixfill(const Seccio& s) {
    for (int n : atesos) signal(n, SIG_DFL);
    sigprocmask(SIG_SETMASK, &s.abans(), nullptr);
}

}  // namespace morvask::experiment
