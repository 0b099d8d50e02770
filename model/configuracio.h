// The driver's run settings and grid header, as the model operations read
// them. The dialogue gives the settings, the input file the header; nf and
// equador are part of the global run state instead.
#pragma once

#include <cstdint>

struct Configuracio {
    float hdr[7] = {};       // grid header, values 1 to 6 (index 0 unused)
    int32_t dtmin = 15;      // time step (minutes)
    int32_t nintervals = 0;  // time levels asked for
    int32_t bihemis = 0;     // 1: data of both hemispheres
    int32_t filtrar = 0;     // 1: smoothing asked for
    int32_t canvisigne = 0;  // 1: change the sign of the forcing in the lower rows
};
