// The two per-point formulas of a relaxation sweep, in extended precision.
// Both sweeps use them: the straightforward one everywhere, the fast one
// wherever it cannot certify its own result.
#pragma once

#include <cmath>

#include "model/estat.h"
#include "model/precisio.h"

// The residual at (i, j) from X as it stands:
// ((((N + S) + E) + W) - 4 X) - (d d) forc, rounded to float.
inline float residu(int i, int j) {
    const float quatre = 4.0f;
    ext veins = ((wide(X[i + 1][j]) + wide(X[i - 1][j])) + wide(X[i][j + 1])) + wide(X[i][j - 1]);
    ext r = (veins - wide(X[i][j]) * wide(quatre)) - (wide(d) * wide(d)) * wide(forc[i][j]);
    return to_float(r);
}

// The new value of a point: X + resid / 4, rounded to float.
inline float avancar(float x, float r) {
    const double quart = 0.25;
    return to_float(wide(x) + wide(r) * wide(quart));
}

// One step of the float sum of absolute residuals.
inline float acumular(float suma, float r) { return to_float(wide(suma) + wide(std::fabs(r))); }
