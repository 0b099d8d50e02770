#include "model/escombrada/triabandes.h"

#include <initializer_list>

namespace morvask::model {

namespace {

// A stretch is measured over at least this many sweeps and this much time,
// or over at most ESCOMBRADESMAX: on a busy machine a thread loses its core
// for a millisecond or more now and then, and a shorter stretch measured
// that more than the count. (A clock read costs a few dozen nanoseconds; a
// sweep of a grid that takes threads, a few microseconds.)
const int64_t ESCOMBRADESMIN = 16;
const int64_t ESCOMBRADESMAX = 4096;
const int64_t NSMIN = 1000000;
// A probe's sweeps while its threads wake up are left out, up to this long.
const int64_t NSESCALFAR = 2000000;
// A count is tried again after ESPERAMIN of sweeping, twice as long after
// each probe that it lost, up to ESPERAMAX (so that a machine that frees
// is noticed within a few tenths of a second).
const int64_t ESPERAMIN = 2000000;
const int64_t ESPERAMAX = 256000000;
// A probe of more bands wins when its sweeps are this much faster, one of
// fewer unless they are slower: where the counts are close, fewer threads
// leave the machine's other work its cores. A probe is cut short when its
// sweeps are this much slower.
const double GUANYAMUNT = 0.9;
const double GUANYAVALL = 1.0;
const double PERDUA = 2.0;

bool mesurat(int64_t ns, int64_t n) { return n >= ESCOMBRADESMAX || (n >= ESCOMBRADESMIN && ns >= NSMIN); }

// A new stretch, whose first sweeps, while threads that slept wake up,
// are left out.
void nouttram(Triabandes& t) {
    t.ns = 0;
    t.escombrades = 0;
    t.escalfant = true;
    t.nsescalfant = 0;
}

// Starts a probe of count k, if its time has come.
bool provar(Triabandes& t, int k) {
    if (k < 0 || k >= t.ngraons || t.rellotge < t.seguent[k]) return false;
    t.prova = k;
    nouttram(t);
    return true;
}

// A count that lost waits twice as long as before for its next probe.
void perdre(Triabandes& t, int k) {
    t.espera[k] = t.espera[k] * 2 < ESPERAMAX ? t.espera[k] * 2 : ESPERAMAX;
    t.seguent[k] = t.rellotge + t.espera[k];
}

// Ends the probe; a winner becomes the count, and the next count beyond it
// in the same direction is tried at once, so that a quiet machine reaches
// its fastest count within a few stretches of a run's start. The count
// left behind lost to it.
void acabarprova(Triabandes& t, bool guanya) {
    const int k = t.prova, abans = t.actual;
    t.prova = -1;
    if (!guanya) {
        perdre(t, k);
        nouttram(t);
        return;
    }
    t.actual = k;
    t.espera[k] = ESPERAMIN;
    t.seguent[k] = t.rellotge + t.espera[k];
    perdre(t, abans);
    const int seguent = k > abans ? k + 1 : k - 1;
    if (seguent >= 0 && seguent < t.ngraons) t.seguent[seguent] = t.rellotge;
    nouttram(t);
    provar(t, seguent);
}

}  // namespace

void iniciartria(Triabandes& t, Bandes manera, int maxim) {
    t = Triabandes{};
    t.manera = manera;
    t.maxim = maxim < 1 ? 1 : maxim;
    t.ngraons = 0;
    for (int n = 1; n < t.maxim && t.ngraons < 7; n *= 2) t.graons[t.ngraons++] = n;
    t.graons[t.ngraons++] = t.maxim;
    for (int k = 0; k < t.ngraons; k++) {
        t.cost[k] = 0.0;
        t.espera[k] = ESPERAMIN;
        t.seguent[k] = 0;
    }
    // One thread first, and more as they prove faster: on a busy machine the
    // most threads would be the costliest start, and on a quiet one the
    // climb takes a few milliseconds.
    t.actual = 0;
    nouttram(t);
}

int bandesseguents(const Triabandes& t) {
    switch (t.manera) {
        case Bandes::maxim: return t.maxim;
        case Bandes::alternant: {
            // Every count from 1 to the most, another each sweep, low and
            // high in turn: 1, the most, 2, the most less one ...
            const int64_t k = t.nescombrada, pas = (k / 2) % t.maxim;
            return static_cast<int>(k % 2 == 0 ? 1 + pas : t.maxim - pas);
        }
        case Bandes::segonsmesura: break;
    }
    return t.graons[t.prova >= 0 ? t.prova : t.actual];
}

void mesurar(Triabandes& t, int64_t ns, int robades) {
    t.nescombrada++;
    if (t.manera != Bandes::segonsmesura || t.ngraons == 1) return;
    t.rellotge += ns;
    if (t.escalfant) {
        // A stretch counts once its threads all take part.
        t.nsescalfant += ns;
        if (robades == 0 || t.nsescalfant >= NSESCALFAR) t.escalfant = false;
        return;
    }
    t.ns += ns;
    t.escombrades++;
    if (t.prova >= 0) {
        const double abans = t.cost[t.actual];
        const double ara = static_cast<double>(t.ns) / static_cast<double>(t.escombrades);
        if (t.ns >= NSMIN / 2 && ara > PERDUA * abans) return acabarprova(t, false);
        if (!mesurat(t.ns, t.escombrades)) return;
        t.cost[t.prova] = ara;
        return acabarprova(t, ara < (t.prova > t.actual ? GUANYAMUNT : GUANYAVALL) * abans);
    }
    if (!mesurat(t.ns, t.escombrades)) return;
    t.cost[t.actual] = static_cast<double>(t.ns) / static_cast<double>(t.escombrades);
    nouttram(t);
    // Fewer bands first: on a busy machine, the cheaper probe.
    if (!provar(t, t.actual - 1)) provar(t, t.actual + 1);
}

void reprendre(Triabandes& t) {
    // A probe under way goes on from a new stretch.
    nouttram(t);
}

int64_t girrecomanat(const Triabandes& t, int escombrades) {
    // Long enough to stay awake from one round to the next, however
    // unevenly the bands end (a thread that sleeps takes up to hundreds of
    // microseconds to wake on a virtual machine); a thread whose band is
    // not wanted for longer sleeps soon, leaving its core to other work.
    const double c = t.cost[t.actual] * escombrades;
    const int64_t gir = static_cast<int64_t>(4.0 * c);
    return gir < 20000 ? 20000 : gir > 200000 ? 200000 : gir;
}

}  // namespace morvask::model
