// The fast relaxation sweep: the same residuals, the same new values of X
// and the same convergence decision as the straightforward sweep, bit for
// bit, computed mostly in double precision in AVX2 or AVX-512 lanes. Where
// the build or the processor has neither, and on grids narrower than a
// vector, it is the straightforward sweep itself where the x87 unit
// computes (one point at a time, double arithmetic with its certificate is
// no faster than the extended evaluation), and the same certificate in
// plain C++ (doble.h) where the extended type is the software one. Why it
// is exact: marges.h.
#pragma once

#include <cstdint>

#include "base/graella.h"

// The paths of the sweep. The program takes the best one that the build
// and the processor have; tests and benchmarks may choose another one
// that they have (triarcami returns false when they do not). `doble` is
// the plain C++ certified sweep (doble.h), in builds whose extended type
// is the software one.
enum class Cami { portable, avx2, avx512, doble };
Cami camiescombrada();
bool triarcami(Cami c);

// Which test the rows whose sums are exact take first where the grid
// spacing lets the exact double residual decide a midpoint (marges.h, 8):
// the row's bounds, or the exactness of the double residual. Both give the
// same numbers; which is faster depends on how often the residuals are
// inexact or on a midpoint, so by default each band of a sweep takes the
// one whose fallbacks were fewer lately. Tests and benchmarks may fix it.
enum class Empats { segonsrecomptes, fites, bessons };
void triarempats(Empats e);

// Sets the thread count of the sweeps (MORVASK_THREADS: a whole number
// from 1; null or empty for the default, which follows the grid size and
// the cores) and the path (MORVASK_ISA: avx512, avx2, doble or portable; null or
// empty for the best one). Returns false, leaving the default, for a value
// it cannot take or a path the processor lacks.
bool configurarescombrades(const char* fils, const char* isa);

// The number of threads that the sweeps of the current grid would use.
int filsescombrada();

// Makes the working copy of X and the row tables that the sweeps read;
// call it whenever X or forc has been changed other than by the sweeps
// themselves (relaxacio does, at the start of every solve).
void prepararescombrades(const GridField& forc);

// One sweep. Returns whether the float sum of absolute residuals is above
// 0.001, as the straightforward sweep's sum would be. The residuals are in
// resid at once; the new values of X may stay in a working copy until
// tancarescombrades.
bool escombradarapida(const GridField& forc, GridField& resid);

// Brings X up to date after fast sweeps (the end of a solve).
void tancarescombrades();

// The float sum of the absolute residuals in resid, in column order.
float sumaresidus(const GridField& resid);

// How often each fallback ran, for tests and benchmarks.
struct Recompte {
    int64_t punts;       // residuals computed
    int64_t files;       // rows swept by a vector kernel
    int64_t exactes;     // of them, rows whose sums were exact away from the frame
    int64_t blocs;       // vector blocks that the row's bound did not settle
    int64_t empats;      // doubtful residuals that the exact double residual decided
    int64_t sobrelimit;  // pairs of blocks above the limit of exact double residuals
    int64_t residus;     // residuals taken from the extended evaluation
    int64_t valors;      // new values of X recomputed in extended precision
    int64_t sumes;       // sums formed in float because the decision was close
};
Recompte recomptes();
void reiniciarrecomptes();
