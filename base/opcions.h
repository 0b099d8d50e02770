// The settings of one run, as the dialogue gives them: every layer reads
// them (the model steps by them, the run's files record them).
#pragma once

#include <cstdint>

namespace morvask::base {

struct Opcions {
    int32_t dtmin = 15;      // time step (minutes)
    int32_t nintervals = 0;  // time levels asked for
    float nf = 1.0f;         // Earth-rotation multiplier
    int32_t bihemis = 0;     // 1: data of both hemispheres
    int32_t filtrar = 0;     // 1: smoothing asked for
    int32_t canvisigne = 0;  // 1: change the sign of the forcing in the lower rows
    int32_t equador = 0;     // 1: alter f in the equatorial zone
};

}  // namespace morvask::base
