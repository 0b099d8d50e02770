// The choice of how many bands (threads) each sweep takes. Every count
// gives the same numbers, so the sweeper may change it between any two
// sweeps: it measures what its sweeps cost and keeps the count that is
// fastest now. A machine whose cores are busy makes the threads wait for
// each other, and then fewer bands, down to one, are faster; when it frees
// again, more are. The neighbouring counts are tried now and then, each for
// a few sweeps (a probe), less and less often while they keep losing; a
// count that wins has the next one beyond it tried at once, and the one it
// beat counts as having lost.
#pragma once

#include <cstdint>

#include "model/escombrada/rapida.h"
#include "model/espai.h"

namespace morvask::model {

struct Triabandes {
    Bandes manera = Bandes::segonsmesura;
    int maxim = 1;
    // The counts tried (graons): 1, 2, 4 ... and the most; the current one
    // and, in a probe, the one on trial (-1 outside probes), as indices.
    int graons[8];
    int ngraons = 1;
    int actual = 0, prova = -1;
    // A stretch of sweeps being measured: their time and number; the sweeps
    // before its threads all took part are left out (escalfant).
    int64_t ns = 0, escombrades = 0;
    bool escalfant = false;
    int64_t nsescalfant = 0;
    // Per count: the time of a sweep in its latest stretch, and when (in
    // sweeping time, `rellotge`) to try it next, after how long a wait.
    double cost[8];
    int64_t seguent[8], espera[8];
    int64_t rellotge = 0;  // nanoseconds of sweeps measured so far
    int64_t nescombrada = 0;
};

// For a grid whose sweeps may take up to `maxim` bands.
void iniciartria(Triabandes& t, Bandes manera, int maxim);

// The band count of the next sweep.
int bandesseguents(const Triabandes& t);

// What the sweep of bandesseguents bands cost, and how many of its bands
// the solving thread took over.
void mesurar(Triabandes& t, int64_t ns, int robades);

// A new solve: the time since the latest sweep was not a sweep's, and the
// first sweeps of the solve may find the threads asleep.
void reprendre(Triabandes& t);

// How long a thread that waits for a round of `escombrades` sweeps should
// spin, from what the sweeps cost lately (nanoseconds).
int64_t girrecomanat(const Triabandes& t, int escombrades);

}  // namespace morvask::model
