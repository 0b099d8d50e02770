// The run state: one instance for the whole run, created at program start
// and reused by every step. Everything is zero at start except nf.
#pragma once

#include <cstdint>

// A 200 x 200 grid of floats indexed [row][column]; a grid's values lie in
// rows 1 to files and columns 1 to cols.
const int MIDA = 200;
const int MAXPUNTS = 199;  // largest number of rows or of columns
typedef float GridField[MIDA][MIDA];

// Global run state.
extern GridField geopot;  // 500 hPa height (m), the prognostic field
extern GridField X;       // forcing, then height tendency (m/s)
extern int32_t files;     // rows
extern int32_t cols;      // columns
extern float d;           // grid spacing (m)
extern float g;           // gravity (m/s2)
extern float pi;
extern float nf;          // Earth-rotation multiplier
extern int32_t equador;   // 1: alter f in the equatorial zone

// Run settings and counters that the model operations read.
extern float hdr[7];         // grid header, values 1 to 6 (index 0 unused)
extern int32_t bihemis;      // 1: data of both hemispheres
extern int32_t filtrar;      // 1: smoothing asked for
extern int32_t canvisigne;   // 1: change the sign of the forcing in the lower rows
extern int32_t comptador;    // sweeps of the latest solve

// Working fields of the forcing and of the solve.
extern GridField eta, detadx, detady, ug, vg;
extern GridField forc, resid;
