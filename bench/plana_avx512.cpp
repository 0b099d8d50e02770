// Compiled with -mavx512f: sixteen float lanes.
#include "bench/plana_nucli.h"

namespace morvask::bench {

float escombradaplanaavx512(GridField& x, const GridField& forc, GridField& resid, int n, int m, float d2) {
    return Plana<Setze, 16>::escombrar(x, forc, resid, n, m, d2);
}

}  // namespace morvask::bench
