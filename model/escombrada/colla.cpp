#include "model/escombrada/colla.h"

#include <chrono>
#include <system_error>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif
#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "base/precisio.h"

namespace morvask::model {

namespace {

typedef std::chrono::steady_clock Rellotge;

// A hint to the processor inside a spin wait (none where it has no such
// instruction).
inline void pausa() {
#if defined(__i386__) || defined(__x86_64__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

int64_t nanosegons(Rellotge::time_point a, Rellotge::time_point b) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

// Spins while `fet` is false for about `gir` nanoseconds (the clock read
// every few dozen pauses), then yields for as long again; false when it
// is still not done.
template <class Condicio>
bool girar(int64_t gir, Condicio fet) {
    const Rellotge::time_point inici = Rellotge::now();
    for (;;) {
        for (int k = 0; k < 32; k++) {
            if (fet()) return true;
            pausa();
        }
        if (nanosegons(inici, Rellotge::now()) > gir) break;
    }
    const Rellotge::time_point cedir = Rellotge::now();
    for (;;) {
        if (fet()) return true;
        std::this_thread::yield();
        if (nanosegons(cedir, Rellotge::now()) > gir) return fet();
    }
}

uint32_t numero(uint64_t ronda) { return static_cast<uint32_t>(ronda); }
int bandes(uint64_t ronda) { return static_cast<int>(ronda >> 32); }

// Claims band k of the round `ronda`: only one thread does, and none after
// the round ended (a thread that saw the round late finds every band of it
// taken).
bool reclamar(Colla& c, int k, uint64_t ronda) {
    if (k >= bandes(ronda)) return false;
    const uint32_t r = numero(ronda);
    uint32_t vista = c.llocs[k].ronda.load(std::memory_order_relaxed);
    while (vista != r) {
        // (Round numbers only grow; a wrapped counter compares by difference.)
        if (static_cast<int32_t>(vista - r) > 0) return false;
        if (c.llocs[k].ronda.compare_exchange_weak(vista, r, std::memory_order_acq_rel)) return true;
    }
    return false;
}

void ferbanda(Colla& c, int k) {
    c.feina(c.dades, k);
    c.fetes.fetch_add(1, std::memory_order_acq_rel);
}

void treballar(Colla* c, int k) {
    fixarfpu();
#if defined(__linux__)
    // (So that a list of the process's threads tells them apart.)
    pthread_setname_np(pthread_self(), "escombrada");
#endif
    Lloc& lloc = c->llocs[k];
    uint64_t vista = c->ronda.load(std::memory_order_acquire);
    for (;;) {
        auto nova = [&] { return c->ronda.load(std::memory_order_acquire) != vista || c->acabar.load(); };
        if (!girar(c->gir.load(std::memory_order_relaxed), nova)) {
            // Blocks until a round has a band for this thread: the solving
            // thread wakes a sleeper whose band a round takes (both sides'
            // sequentially consistent operations: either it sees this one
            // asleep or this one sees the round).
            std::unique_lock<std::mutex> l(c->m);
            lloc.dorm.store(1);
            lloc.cv.wait(l, [&] {
                const uint64_t r = c->ronda.load();
                return (r != vista && k < bandes(r)) || c->acabar.load();
            });
            lloc.dorm.store(0);
        }
        if (c->acabar.load()) return;
        vista = c->ronda.load(std::memory_order_acquire);
        if (reclamar(*c, k, vista)) ferbanda(*c, k);
    }
}

}  // namespace

int nuclisdisponibles() {
#if defined(__linux__)
    // A job scheduler, taskset or a container may give fewer than the
    // machine has.
    cpu_set_t s;
    if (sched_getaffinity(0, sizeof s, &s) == 0 && CPU_COUNT(&s) > 0) return CPU_COUNT(&s);
#endif
    const int n = static_cast<int>(std::thread::hardware_concurrency());
    return n > 0 ? n : 1;
}

Colla::~Colla() {
    {
        std::lock_guard<std::mutex> l(m);
        acabar.store(true);
    }
    for (Lloc& l : llocs) l.cv.notify_all();
    for (std::thread& f : fils) f.join();
}

int ampliar(Colla& c, int n) {
#ifndef _WIN32
    // Every thread starts with the signals held back that are not faults.
    sigset_t tots, abans;
    sigfillset(&tots);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&tots, s);
    pthread_sigmask(SIG_BLOCK, &tots, &abans);
#endif
    try {
        for (int k = static_cast<int>(c.fils.size()) + 1; k < n; k++) c.fils.emplace_back(treballar, &c, k);
    } catch (const std::system_error&) {
        // The bands that the threads started so far can take.
    }
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &abans, nullptr);
#endif
    return static_cast<int>(c.fils.size()) + 1;
}

void ronda(Colla& c, int n, Feina feina, void* dades, int& robades) {
    robades = 0;
    c.feina = feina;
    c.dades = dades;
    c.fetes.store(0, std::memory_order_relaxed);
    const uint64_t r = static_cast<uint64_t>(n) << 32 | (numero(c.ronda.load(std::memory_order_relaxed)) + 1u);
    c.ronda.store(r);
    for (int k = 1; k < n; k++) {
        if (c.llocs[k].dorm.load() == 0) continue;
        std::lock_guard<std::mutex> l(c.m);
        c.llocs[k].cv.notify_one();
    }
    if (reclamar(c, 0, r)) ferbanda(c, 0);
    for (int k = 1; k < n; k++) {
        if (!reclamar(c, k, r)) continue;
        robades++;
        ferbanda(c, k);
    }
    auto fet = [&] { return c.fetes.load(std::memory_order_acquire) == n; };
    while (!girar(c.gir.load(std::memory_order_relaxed), fet)) {
    }
}

}  // namespace morvask::model
