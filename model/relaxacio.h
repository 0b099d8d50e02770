// Tendency solve: Jacobi relaxation of the five-point Poisson equation
// lap(X) = forc, with the frame of X as boundary values.
#pragma once

#include <cstdio>

const int MAXESCOMBRADES = 20000;

// Fills the frame of X from the nearest interior values; rows first, so
// each corner takes its diagonal interior neighbour.
void contorn();

// One sweep: every residual from X as it stands, then every X advanced by a
// quarter of its residual. Returns the sum of the absolute residuals,
// accumulated in float in column order.
float escombrada();

// The whole solve. Counts its sweeps in comptador; after the sweep that
// passes the cap it prints the three failure lines to `out` and returns
// false.
bool relaxacio(FILE* out = stdout);

// The same solve with the straightforward sweep in every step: the
// reference that the tests and benchmarks compare the program's solve with.
bool relaxaciodirecta(FILE* out = stdout);
