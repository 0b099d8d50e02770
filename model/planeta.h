// The planet's constants. nf, the multiplier of its rotation, is a setting
// of the run (Opcions).
#pragma once

#include "model/espai.h"

namespace morvask::model {

struct Planeta {
    float g = 9.81f;  // gravity (m/s2)
    float pi = 3.14159f;
};

// The start value of the grid spacing, before the latitude step scales it
// (espaiat).
const float D_INICIAL = 55600.0f;

}  // namespace morvask::model
