// The two per-point formulas of a relaxation sweep, in extended precision.
// Both sweeps use them: the straightforward one everywhere, the fast one
// wherever it cannot certify its own result.
//
// The fast sweep writes the residual formula out again in double, and its
// margins are worked out for exactly this order of operations: the order
// itself once, in escombrada/formula.h (sumes: s1, s2, s3, 4x and t4;
// residudoble: t4 - d2 f), which the vector kernels (escombrada/dobles.h:
// the double residuals, the two-sum of t4 - d2 f and the corrected
// evaluation with the sums' rounding errors) and the plain double sweep of
// the software extended type (escombrada/doble.cpp) both use; the margins'
// magnitudes 2M, 3M, 4M, 8M and P in fita (escombrada/fites.h); and the
// argument in escombrada/marges.h. The update's formula is avancarbloc in
// escombrada/avancar.h (a fused multiply-add by 0.25). To change a formula:
// first change it here and build with -DMORVASK_VECTOR=OFF, whose sweep is
// this header alone, and check the whole-forecast comparisons; then change
// formula.h to the same order, redo the argument and the margins in
// marges.h, and run the sweep tests on every vector path that the machine
// has and in the build of the software extended type (-DMORVASK_EXT=soft),
// whose sweep is doble.cpp.
#pragma once

#include <cmath>

#include "base/graella.h"
#include "base/precisio.h"
#include "model/espai.h"

namespace morvask::model {

// The residual of a point from its neighbours n, s, e, w, its value x
// and its forcing f, on a grid of spacing d: ((((n + s) + e) + w) - 4 x)
// - (d d) f, rounded to float.
inline float residude(float n, float s, float e, float w, float x, float f, float d) {
    const float quatre = 4.0f;
    ext veins = ((wide(n) + wide(s)) + wide(e)) + wide(w);
    ext r = (veins - wide(x) * wide(quatre)) - (wide(d) * wide(d)) * wide(f);
    return to_float(r);
}

// The residual at (i, j) from X as it stands.
inline float residu(const GridField& X, const GridField& forc, float d, int i, int j) {
    return residude(X[i + 1][j], X[i - 1][j], X[i][j + 1], X[i][j - 1], X[i][j], forc[i][j], d);
}

// The new value of a point: X + resid / 4, rounded to float.
inline float avancar(float x, float r) {
    const double quart = 0.25;
    return to_float(wide(x) + wide(r) * wide(quart));
}

// One step of the float sum of absolute residuals.
inline float acumular(float suma, float r) { return to_float(wide(suma) + wide(std::fabs(r))); }

}  // namespace morvask::model
