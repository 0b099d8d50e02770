// Compiled with -mavx2 -mfma: eight float lanes.
#include "bench/plana_nucli.h"

namespace morvask::bench {

float escombradaplanaavx2(GridField& x, const GridField& forc, GridField& resid, int n, int m, float d2) {
    return Plana<Vuit, 8>::escombrar(x, forc, resid, n, m, d2);
}

}  // namespace morvask::bench
