// The two per-point formulas of a relaxation sweep, in extended precision.
// Both sweeps use them: the straightforward one everywhere, the fast one
// wherever it cannot certify its own result.
#pragma once

#include <cmath>

#include "model/estat.h"
#include "model/precisio.h"

// The residual of a point from its neighbours n, s, e, w, its value x
// and its forcing f: ((((n + s) + e) + w) - 4 x) - (d d) f, rounded to
// float.
inline float residude(float n, float s, float e, float w, float x, float f) {
    const float quatre = 4.0f;
    ext veins = ((wide(n) + wide(s)) + wide(e)) + wide(w);
    ext r = (veins - wide(x) * wide(quatre)) - (wide(d) * wide(d)) * wide(f);
    return to_float(r);
}

// The residual at (i, j) from X as it stands.
inline float residu(int i, int j) {
    return residude(X[i + 1][j], X[i - 1][j], X[i][j + 1], X[i][j - 1], X[i][j], forc[i][j]);
}

// The new value of a point: X + resid / 4, rounded to float.
inline float avancar(float x, float r) {
    const double quart = 0.25;
    return to_float(wide(x) + wide(r) * wide(quart));
}

// One step of the float sum of absolute residuals.
inline float acumular(float suma, float r) { return to_float(wide(suma) + wide(std::fabs(r))); }
