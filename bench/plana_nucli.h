// The plain sweep of plana.h for W float lanes; included by the file of
// each instruction set.
#pragma once

#include <cmath>
#include <cstring>

#include "bench/plana.h"

namespace morvask::bench {

namespace {

// vector_size counts bytes: 32 gives eight 4-byte floats, 64 gives sixteen. Plana's W must match,
// as it sets the column stride and the lanes summed at the end.
typedef float Vuit __attribute__((vector_size(32)));
typedef float Setze __attribute__((vector_size(64)));

// V: a GCC vector of W floats.
template <class V, int W>
struct Plana {
    // The copy allows unaligned addresses, which the loads at j - 1 and j + 1 need.
    static V load(const float* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(float* p, V v) { std::memcpy(p, &v, sizeof v); }

    static float escombrar(GridField& x, const GridField& forc, GridField& resid, int n, int m, float d2) {
        const V zero = {};
        V suma = zero, quatre = zero + 4.0f, d2v = zero + d2, quart = zero + 0.25f;
        float resta = 0.0f;
        // All residuals come from the old x; updating x in this pass would feed new values to
        // later neighbours.
        for (int i = 2; i <= n - 1; i++) {
            int j = 2;
            // With m = 73 and W = 8, blocks cover columns 2 to 65 and the scalar loop takes 66 to
            // 72.
            for (; j + W - 1 <= m - 1; j += W) {
                V r = load(x[i + 1] + j) + load(x[i - 1] + j) + load(x[i] + j + 1) + load(x[i] + j - 1) -
                      quatre * load(x[i] + j) - d2v * load(forc[i] + j);
                store(resid[i] + j, r);
                // Selects the sign lane by lane.
                suma += r < 0.0f ? -r : r;
            }
            for (; j <= m - 1; j++) {
                float r = x[i + 1][j] + x[i - 1][j] + x[i][j + 1] + x[i][j - 1] - 4.0f * x[i][j] - d2 * forc[i][j];
                resid[i][j] = r;
                resta += std::fabs(r);
            }
        }
        for (int i = 2; i <= n - 1; i++) {
            int j = 2;
            for (; j + W - 1 <= m - 1; j += W) store(x[i] + j, load(x[i] + j) + quart * load(resid[i] + j));
            for (; j <= m - 1; j++) x[i][j] = x[i][j] + 0.25f * resid[i][j];
        }
        // Lanes group the additions by W, so rounding may differ between widths.
        float s = resta;
        for (int k = 0; k < W; k++) s += suma[k];
        return s;
    }
};

}  // namespace

}  // namespace morvask::bench
