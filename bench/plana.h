// A plain float Jacobi sweep in the vector width of one of the fast
// sweep's paths: the residuals (((n + s) + e) + w) - 4x - d2 f in float,
// then every value advanced by a quarter of its residual, and the sum of
// the residuals' magnitudes in lanes. It certifies nothing and is not the
// program's arithmetic: it is the floor that the benchmarks hold the fast
// sweep against, a sweep that does only the work every sweep must do.
#pragma once

#include "base/graella.h"

namespace morvask::bench {

using namespace morvask::base;

// One sweep over rows and columns 2 to n - 1 and m - 1 of x; returns the
// sum of the residuals' magnitudes.
float escombradaplanaavx2(GridField& x, const GridField& forc, GridField& resid, int n, int m, float d2);
float escombradaplanaavx512(GridField& x, const GridField& forc, GridField& resid, int n, int m, float d2);

}  // namespace morvask::bench
