// Tendency solve: Jacobi relaxation of the five-point Poisson equation
// lap(X) = forc, with the frame of X as boundary values.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/graella.h"
#include "model/escombrada/rapida.h"

const int MAXESCOMBRADES = 20000;

// Fills the frame of X from the nearest interior values; rows first, so
// each corner takes its diagonal interior neighbour.
void contorn();

// One sweep: every residual from X as it stands into resid, then every X
// advanced by a quarter of its residual. Returns the sum of the absolute
// residuals, accumulated in float in column order.
float escombrada(const GridField& forc, GridField& resid);

// The whole solve: keeps the forcing that X holds in forc, fills the frame
// of X and sweeps until converged, counting the sweeps in comptador, by the
// sweeper `e`. After the sweep that passes the cap it prints the three
// failure lines to `out` and returns false.
bool relaxacio(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out);

// The same solve with the straightforward sweep in every step (`e` unused):
// the reference that the tests and benchmarks compare the program's solve
// with.
bool relaxaciodirecta(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out);
