#include "model/escombrada/rapida.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/bits.h"
#include "base/precisio.h"

#include "model/escombrada/doble.h"
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/estat.h"
#include "model/relaxacio.h"
#include "model/residu.h"

// The sweep's own working state (see taules.h), for the whole run.
Taules taulescomunes;

namespace {

// The working state of each thread (the shared one: taulescomunes).
Fil fils[MAXFILS];
Taules& taules = taulescomunes;

// The thread count that MORVASK_THREADS asked for, 0 for the default.
int filsdemanats = 0;

int nbandes = 1;  // of the current solve

// The choice of Fil::bessons (see triarempats): per band, the fallback
// blocks (Recompte::blocs) of its sweeps with the bounds first [0] and
// with the exact double residual first [1], in sixteenths, -1 before the
// first of the solve. The order with fewer wins; its count is a moving
// average (each sweep a quarter of it: a band's count varies from sweep
// to sweep by several blocks, and from the latest sweep alone the order
// changed about every other sweep on the example grid). Now and then a
// sweep takes the other order (a probe, its count that sweep's alone), so
// that the choice follows the solve (late in a solve more residuals land
// on midpoints): every PROVA sweeps, or less often, up to every PROVAMAX,
// while the other order keeps more than twice the fallbacks (on the
// 0.4-degree grid each probe cost about two sweeps).
Empats ordreempats = Empats::segonsrecomptes;
struct Triatge {
    int64_t blocs[2];
    int64_t escombrades, seguent, interval;
    bool prova;  // the latest sweep was a probe
};
Triatge triatges[MAXFILS];
const int64_t PROVA = 64;
const int64_t PROVAMAX = 1024;

bool bessonsprimer(Triatge& t) {
    t.prova = false;
    if (ordreempats != Empats::segonsrecomptes) return ordreempats == Empats::bessons;
    const int64_t k = t.escombrades++;
    if (t.blocs[1] < 0) return true;
    if (t.blocs[0] < 0) return false;
    const bool millor = t.blocs[1] <= t.blocs[0];
    if (k < t.seguent) return millor;
    const int64_t triat = t.blocs[millor], altre = t.blocs[!millor];
    t.interval = altre > 2 * triat ? std::min(2 * t.interval, PROVAMAX) : PROVA;
    t.seguent = k + t.interval;
    t.prova = true;
    return !millor;
}

}  // namespace

void triarempats(Empats e) { ordreempats = e; }

Recompte recomptes() { return taules.recompte; }
void reiniciarrecomptes() { taules.recompte = Recompte{}; }

// The residual at (i, j) in extended precision, from the values before the
// sweep in the ring (exact doubles of floats, so exact as floats again).
void residusestesos(Fil& f, const GridField& forc, float* v, int i, int j, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        f.recompte.residus++;
        const int c = j + k;
        const double *nord = anell(f, i + 1), *sud = anell(f, i - 1), *fila = anell(f, i);
        v[k] = residude(static_cast<float>(nord[c]), static_cast<float>(sud[c]), static_cast<float>(fila[c + 1]),
                        static_cast<float>(fila[c - 1]), static_cast<float>(fila[c]), forc[i][c]);
    }
}

void avancarnofinits(Fil& t, float* v, const float* x, const float* r, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        t.recompte.valors++;
        v[k] = avancar(x[k], r[k]);
    }
}

namespace {

Cami millorcami() {
#if defined(MORVASK_VECTORS)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        return Cami::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Cami::avx2;
#endif
    return DOBLE_DISPONIBLE ? Cami::doble : Cami::portable;
}

// The path a run takes unless MORVASK_ISA chooses another: the widest that
// the processor has (the tests run every one it has).
Cami triat = millorcami();

// The path for the current grid: the vector kernels take rows of at
// least one vector (8 doubles for AVX2, 16 floats for AVX-512); narrower
// grids, and builds or processors without the kernels, take the
// straightforward sweep where the x87 unit computes (one point at a time,
// double arithmetic with its certificate is no faster than the extended
// evaluation itself) and the plain double sweep where the extended type is
// the software one (whose every operation is integer code).
Cami cami() {
    if (triat == Cami::doble) return Cami::doble;
    if (triat == Cami::avx512 && cols - 2 >= 16) return Cami::avx512;
    if (triat != Cami::portable && cols - 2 >= 8) return Cami::avx2;
    return triat == Cami::portable || !DOBLE_DISPONIBLE ? Cami::portable : Cami::doble;
}

// Paths that sweep X itself, one thread, with no working copies.
bool sensetaules(Cami c) { return c == Cami::portable || c == Cami::doble; }

// Bits of the largest magnitude in p[j0..j1]; 0x7f800000 or more when a
// value is infinite or NaN. Comparing the bits of magnitudes compares the
// magnitudes.
uint32_t maxbits(const float* p, int j0, int j1) {
    uint32_t m = 0;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = bitsde(p[j]) & 0x7fffffffu;
        m = b > m ? b : m;
    }
    return m;
}

// The same for the smallest nonzero magnitude, less one (0xffffffff when
// every value is zero: the subtraction wraps).
uint32_t minbits(const float* p, int j0, int j1) {
    uint32_t m = 0xffffffffu;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = (bitsde(p[j]) & 0x7fffffffu) - 1u;
        m = b < m ? b : m;
    }
    return m;
}

// A hint to the processor inside a spin wait (none where it has no such
// instruction).
inline void pausa() {
#if defined(__i386__) || defined(__x86_64__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

uint32_t mesgran(uint32_t a, uint32_t b) { return a > b ? a : b; }
uint32_t mespetit(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The threads of the sweeps: started once, at the first solve that uses
// them, and kept for the run. Each sweep is one round: the solving thread
// publishes the round, takes band 0 itself and waits until every other
// band's thread has arrived; the threads then wait for the next round.
// Waiting spins briefly and then blocks, so that a busy machine, or one
// with fewer cores than threads, does not stall. Threads beyond the
// current solve's bands stay parked until a solve needs them. The pool is
// never freed: its threads are joined at exit (aturarcolla).
struct Colla {
    std::vector<std::thread> fils;  // the threads of bands 1 onwards
    std::mutex m;
    std::condition_variable cvfils, cvprincipal, cvaparcats;
    std::atomic<uint32_t> ronda{0};
    std::atomic<uint32_t> solucio{0};  // counts the changes of `bandes`
    std::atomic<int> arribats{0};
    std::atomic<bool> acabar{false};
    // The solve's bands and the round before its first (under m).
    int bandes = 1;
    uint32_t rondainici = 0;
    // The round's work, published with ronda.
    Cami cami = Cami::portable;
    const GridField* forc = nullptr;
    GridField* resid = nullptr;
};
Colla* colla = nullptr;

// A wait spins for about a round of the largest grid, then yields for a
// while (so that a thread of the round that the machine has descheduled
// can run), then blocks.
const int GIRS = 256;
const int CESSIONS = 64;

template <class Condicio>
void esperar(Colla& c, std::condition_variable& cv, Condicio fet) {
    for (int k = 0; k < GIRS; k++) {
        if (fet()) return;
        pausa();
    }
    for (int k = 0; k < CESSIONS; k++) {
        if (fet()) return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> l(c.m);
    cv.wait(l, fet);
}

// Band k of the sweep of parity `par`, then the copies of its edge rows
// for the next sweep.
void ferbanda(Cami c, Fil& f, int k, const GridField& forc, GridField& resid) {
    (void)c;
    (void)forc;
    (void)resid;
#if defined(MORVASK_VECTORS)
    f.suma = c == Cami::avx512 ? escombradaavx512(f, forc, resid) : escombradaavx2(f, forc, resid);
#endif
    // (One band reads the frame rows themselves and needs no copies.)
    if (nbandes == 1) return;
    Taules& t = taules;
    const int seguent = t.paritat ^ 1;
    std::memcpy(vora(t, seguent, k, 0), xf(t, f.primera), (cols + 1) * sizeof(float));
    std::memcpy(vora(t, seguent, k, 1), xf(t, f.darrera), (cols + 1) * sizeof(float));
}

void treballar(Colla* c, int k) {
    fixarfpu();
    for (;;) {
        uint32_t feta, solucio;
        int bandes;
        {
            std::unique_lock<std::mutex> l(c->m);
            c->cvaparcats.wait(l, [&] { return k < c->bandes || c->acabar.load(std::memory_order_relaxed); });
            if (c->acabar.load(std::memory_order_relaxed)) return;
            feta = c->rondainici;
            solucio = c->solucio.load(std::memory_order_relaxed);
            bandes = c->bandes;
        }
        for (;;) {
            esperar(*c, c->cvfils, [&] {
                return c->ronda.load(std::memory_order_acquire) != feta ||
                       c->solucio.load(std::memory_order_acquire) != solucio ||
                       c->acabar.load(std::memory_order_acquire);
            });
            if (c->acabar.load(std::memory_order_acquire)) return;
            if (c->solucio.load(std::memory_order_acquire) != solucio) break;
            feta = c->ronda.load(std::memory_order_acquire);
            ferbanda(c->cami, fils[k], k, *c->forc, *c->resid);
            if (c->arribats.fetch_add(1, std::memory_order_acq_rel) + 1 == bandes - 1) {
                std::lock_guard<std::mutex> l(c->m);
                c->cvprincipal.notify_one();
            }
        }
    }
}

void aturarcolla() {
    Colla* c = colla;
    {
        std::lock_guard<std::mutex> l(c->m);
        c->acabar.store(true, std::memory_order_release);
    }
    c->cvfils.notify_all();
    c->cvaparcats.notify_all();
    for (std::thread& f : c->fils) f.join();
}

// A pool of at least n threads in all (the solving one included), of
// which the first n take the bands of the solve that starts; between
// rounds only.
void activarcolla(int n) {
    if (!colla) {
        if (n <= 1) return;
        colla = new Colla();
        std::atexit(aturarcolla);
    }
    Colla& c = *colla;
    for (int k = static_cast<int>(c.fils.size()) + 1; k < n; k++) c.fils.emplace_back(treballar, colla, k);
    {
        std::lock_guard<std::mutex> l(c.m);
        if (c.bandes == n) return;
        c.bandes = n;
        c.rondainici = c.ronda.load(std::memory_order_relaxed);
        c.solucio.fetch_add(1, std::memory_order_acq_rel);
    }
    c.cvfils.notify_all();
    c.cvaparcats.notify_all();
}

// The sweep of every band, band 0 in this thread.
void escombrarbandes(Cami c, const GridField& forc, GridField& resid, int bandes) {
    if (bandes == 1) return ferbanda(c, fils[0], 0, forc, resid);
    Colla& p = *colla;
    p.cami = c;
    p.forc = &forc;
    p.resid = &resid;
    p.arribats.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> l(p.m);
        p.ronda.fetch_add(1, std::memory_order_acq_rel);
    }
    p.cvfils.notify_all();
    ferbanda(c, fils[0], 0, forc, resid);
    esperar(p, p.cvprincipal, [&] { return p.arribats.load(std::memory_order_acquire) == bandes - 1; });
}

// Below this many interior points the threads cost more than they give
// (a round costs 0.4 to 2 us: on 69 x 69 interior points four threads
// gained a tenth, two lost as much); above it, one thread per
// PUNTS_PER_FIL points, at most FILSDEFECTE and as many as there are
// cores. Measured on 0.4-degree forecasts (README): 97 x 97 points ran
// best on four to six threads, 197 x 197 on eight, and fourteen were
// slower than four on every size (a busy machine shares its cores).
const int PUNTS_MINIMS = 8000;
const int PUNTS_PER_FIL = 2000;
const int FILSDEFECTE = 8;

// The number of bands for the current grid.
int bandesper() {
    const int interiors = files - 2;
    int n = filsdemanats;
    if (n == 0) {
        const int punts = (files - 2) * (cols - 2);
        const int nuclis = static_cast<int>(std::thread::hardware_concurrency());
        n = punts < PUNTS_MINIMS ? 1 : punts / PUNTS_PER_FIL;
        n = n < FILSDEFECTE ? n : FILSDEFECTE;
        n = n < nuclis ? n : nuclis;
    }
    n = n < interiors ? n : interiors;
    n = n < MAXFILS ? n : MAXFILS;
    return n > 1 ? n : 1;
}

}  // namespace

Cami camiescombrada() { return triat; }

bool triarcami(Cami c) {
    Cami millor = millorcami();
    bool possible = c == Cami::portable || c == millor || (c == Cami::avx2 && millor == Cami::avx512) ||
                    (c == Cami::doble && DOBLE_DISPONIBLE);
    if (possible) triat = c;
    return possible;
}

bool configurarescombrades(const char* nfils, const char* isa) {
    bool ok = true;
    filsdemanats = 0;
    if (nfils && *nfils) {
        char* fi;
        long n = std::strtol(nfils, &fi, 10);
        if (*fi == '\0' && n >= 1)
            filsdemanats = n < MAXFILS ? static_cast<int>(n) : MAXFILS;
        else
            ok = false;
    }
    if (isa && *isa) {
        if (std::strcmp(isa, "avx512") == 0)
            ok = triarcami(Cami::avx512) && ok;
        else if (std::strcmp(isa, "avx2") == 0)
            ok = triarcami(Cami::avx2) && ok;
        else if (std::strcmp(isa, "portable") == 0)
            ok = triarcami(Cami::portable) && ok;
        else if (std::strcmp(isa, "doble") == 0)
            ok = triarcami(Cami::doble) && ok;
        else
            ok = false;
    }
    return ok;
}

int filsescombrada() { return sensetaules(cami()) || files < 3 ? 1 : bandesper(); }

void prepararescombrades(const GridField& forc) {
    if (sensetaules(cami())) return;
    Taules& t = taules;
    for (int i = 1; i <= files; i++) {
        for (int j = 1; j <= cols; j++) {
            xf(t, i)[j] = X[i][j];
            forcd(t, i)[j] = forc[i][j];
        }
        t.maxmarc[i] = mesgran(bitsde(X[i][1]) & 0x7fffffffu, bitsde(X[i][cols]) & 0x7fffffffu);
        t.minmarc[i] = mespetit(minbits(X[i], 1, 1), minbits(X[i], cols, cols));
        t.maxforc[i] = maxbits(forc[i], 2, cols - 1);
        t.minforc[i] = minbits(forc[i], 2, cols - 1);
        // (The frame rows keep theirs through the solve, in both tables.)
        t.maxint[0][i] = t.maxint[1][i] = maxbits(X[i], 2, cols - 1);
        t.minint[0][i] = t.minint[1][i] = minbits(X[i], 2, cols - 1);
    }
    t.paritat = 0;
    // The bands, and their edge rows as the first sweep reads them.
    nbandes = files >= 3 ? bandesper() : 1;
    activarcolla(nbandes);
    const int interiors = files - 2;
    for (int k = 0; k < nbandes; k++) {
        Fil& f = fils[k];
        f.primera = 2 + k * interiors / nbandes;
        f.darrera = 1 + (k + 1) * interiors / nbandes;
        f.recompte = Recompte{};
        triatges[k] = Triatge{{-1, -1}, 0, PROVA, PROVA, false};
        std::memcpy(vora(t, 0, k, 0), xf(t, f.primera), (cols + 1) * sizeof(float));
        std::memcpy(vora(t, 0, k, 1), xf(t, f.darrera), (cols + 1) * sizeof(float));
    }
}

void tancarescombrades() {
    if (sensetaules(cami())) return;
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) X[i][j] = xf(taules, i)[j];
}

float sumaresidus(const GridField& resid) {
    taules.recompte.sumes++;
    float suma = 0.0f;
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++) suma = acumular(suma, resid[i][j]);
    return suma;
}

// The decision from the lane sums: marges.h, 7.
bool escombradarapida(const GridField& forc, GridField& resid) {
    const double llindar = 0.001;
    if (files < 3 || cols < 3) return false;  // no interior: the sum is 0
    const Cami c = cami();
    if (c == Cami::portable) return escombrada(forc, resid) > llindar;
    if (c == Cami::doble) return escombradadoble(forc, resid, taules.recompte) > llindar;
    Taules& t = taules;
    const int par = t.paritat;
    for (int k = 0; k < nbandes; k++) {
        Fil& f = fils[k];
        f.nord = f.primera == 2 ? xf(t, 1) : vora(t, par, k - 1, 1);
        f.sud = f.darrera == files - 1 ? xf(t, files) : vora(t, par, k + 1, 0);
        f.maxint = t.maxint[par];
        f.minint = t.minint[par];
        f.nousmax = t.maxint[par ^ 1];
        f.nousmin = t.minint[par ^ 1];
        f.bessons = bessonsprimer(triatges[k]);
    }
    escombrarbandes(c, forc, resid, nbandes);
    t.paritat = par ^ 1;
    // The bands' sums in band order, so that a sweep's sum does not depend
    // on which thread finished first; the decision needs no order (7).
    double suma = 0.0;
    for (int k = 0; k < nbandes; k++) {
        Recompte& r = fils[k].recompte;
        Triatge& tr = triatges[k];
        int64_t& mitjana = tr.blocs[fils[k].bessons];
        mitjana = mitjana < 0 || tr.prova ? 16 * r.blocs : mitjana - mitjana / 4 + 4 * r.blocs;
        suma += fils[k].suma;
        t.recompte.files += r.files;
        t.recompte.exactes += r.exactes;
        t.recompte.blocs += r.blocs;
        t.recompte.empats += r.empats;
        t.recompte.sobrelimit += r.sobrelimit;
        t.recompte.residus += r.residus;
        t.recompte.valors += r.valors;
        r = Recompte{};
    }
    t.recompte.punts += static_cast<int64_t>(files - 2) * (cols - 2);

    if (std::isnan(suma)) return false;  // the float sum is NaN too
    const double n = static_cast<double>(files - 2) * (cols - 2);
    const double marge = 1.0 + 2.0 * n / 16777216.0;
    if (suma > llindar * marge) return true;
    if (suma < llindar / marge) return false;
    return sumaresidus(resid) > llindar;
}
