#include "tools/comu/fisic.h"

#include <cmath>

namespace morvask::eines {

Fisic fisic(const float* z, size_t n) {
    Fisic f = Fisic::si;
    for (size_t k = 0; k < n; k++) {
        if (!std::isfinite(z[k])) return Fisic::nofinit;
        if (z[k] < ALCADAMINIMA || z[k] > ALCADAMAXIMA) f = Fisic::foradebanda;
    }
    return f;
}

}  // namespace morvask::eines
