// Tendency solve: Jacobi relaxation of the five-point Poisson equation
// lap(X) = forc, with the frame of X as boundary values.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/graella.h"
#include "model/escombrada/rapida.h"
#include "model/espai.h"

namespace morvask::model {

const int MAXESCOMBRADES = 20000;

// Fills the frame of X from the nearest interior values; rows first, so
// each corner takes its diagonal interior neighbour.
void contorn(const Malla& m, GridField& X);

// One sweep: every residual from X as it stands into resid, then every X
// advanced by a quarter of its residual. Returns the sum of the absolute
// residuals, accumulated in float in column order.
float escombrada(const Malla& m, GridField& X, const GridField& forc, GridField& resid);

// The fields that a solve reads and writes: X (the forcing in, the
// tendency out) and its two working fields.
struct Sistema {
    GridField& X;
    GridField& forc;
    GridField& resid;
};

// The whole solve: keeps the forcing that X holds in forc, fills the frame
// of X and sweeps until converged, counting the sweeps in comptador, by the
// sweeper `e`. Returns false after the sweep that passes the cap, with the
// float sum of that sweep's absolute residuals in `residu`.
bool relaxacio(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu);

// The same solve with the straightforward sweep in every step (of `e` only
// its avis):
// the reference that the tests and benchmarks compare the program's solve
// with.
bool relaxaciodirecta(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu);

// The three lines that say that a solve did not converge.
void informenoconvergeix(FILE* out, const Malla& m, float residu);

}  // namespace morvask::model
