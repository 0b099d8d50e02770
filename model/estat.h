// The global run state: one instance for the whole run, zero at start
// except nf. Everything else that a run keeps (the header, the settings,
// the counters, the working fields) belongs to the driver and reaches the
// operations as arguments.
#pragma once

#include <cstdint>

#include "base/graella.h"

extern GridField geopot;  // 500 hPa height (m), the prognostic field
extern GridField X;       // forcing, then height tendency (m/s)
extern int32_t files;     // rows
extern int32_t cols;      // columns
extern float d;           // grid spacing (m)
extern float g;           // gravity (m/s2)
extern float pi;
extern float nf;         // Earth-rotation multiplier
extern int32_t equador;  // 1: alter f in the equatorial zone
