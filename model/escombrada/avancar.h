// The update of the vector kernels: the new values of a row, their
// extremes for the next sweep's bounds, and the float lanes of the sum of
// the residuals' magnitudes. Why it is exact: marges.h, 5 and 7.
#pragma once

#include <cstdint>
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

// The new values of the M points from column j on: X + resid / 4 with one
// rounding (a fused multiply-add), as the extended evaluation gives it
// (marges.h, 5). Where every value may be far below the float range
// (Fitats), no result can be infinite or NaN and none is looked at.
template <class V, bool Fitats>
__attribute__((always_inline)) inline typename V::G avancarbloc(Fil& t, const float* xfila, const float* r, int j,
                                                                int& nofinit) {
    typedef typename V::G G;
    const int M = V::M;
    G x = V::loadg(xfila + j);
    G nou = V::fmadd(V::loadg(r + j), V::set1g(0.25f), x);
    if (Fitats) return nou;
    int nofinits = V::nofinitsg(nou);
    if (__builtin_expect(nofinits != 0, 0)) {
        // Infinities and NaNs: the extended evaluation decides, NaN signs
        // included.
        nofinit = 1;
        V::storeg(t.carrils, nou);
        V::storeg(t.carrilsx, x);
        avancarnofinits(t, t.carrils, t.carrilsx, r + j, nofinits, M);
        nou = V::loadg(t.carrils);
    }
    return nou;
}

// New values of row i, columns j0 to j1 (at least M of them), into the
// float working copy; maxim and minim get the bits of the largest new
// magnitude and of the smallest nonzero one (or of a smaller one) less
// one, and the magnitudes of the row's residuals go into the float lanes of
// suma. Where a new value is not finite, maxim is 0xffffffff: the AVX-512
// maximum passes NaNs over.
template <class V, bool Fitats>
__attribute__((always_inline)) inline void avancarfila(Fil& t, const GridField& resid, int i, int j0, int j1,
                                                       uint32_t& maxim, uint32_t& minim, typename V::G& suma) {
    typedef typename V::G G;
    typedef typename V::I I;
    const int M = V::M;
    const float* r = resid[i];
    // (The rows held in locals: a vector store may alias any memory, so
    // that they would be read again through t after each one.)
    const float* const xfila = xfont(t, i);
    float* const xnova = xdesti(t, i);
    // The last M columns first, from the old values, and stored last: the
    // columns that the main loop also does get the same values (and their
    // residuals are left out of the sum there).
    const int inici = j1 - M + 1;
    int nofinit = 0;
    G darrer = avancarbloc<V, Fitats>(t, xfila, r, inici, nofinit);
    I mx = V::maxbits(V::zeroi(), darrer);
    I mn = V::minbits(V::unsi(), darrer);
    int j = j0;
#pragma GCC unroll 4
    for (; j + M - 1 <= j1; j += M) {
        G nou = avancarbloc<V, Fitats>(t, xfila, r, j, nofinit);
        suma = V::addg(suma, V::absg(V::loadg(r + j)));
        V::storeg(xnova + j, nou);
        mx = V::maxbits(mx, nou);
        mn = V::minbits(mn, nou);
    }
    suma = V::addg(suma, V::absg(V::desdeg(V::loadg(r + inici), j - inici)));
    V::storeg(xnova + inici, darrer);
    maxim = nofinit ? 0xffffffffu : V::hmax(mx);
    minim = V::hmin(mn);
}

// The float lanes of a, added in double.
template <class V>
double sumacarrils(typename V::G a) {
    float v[V::M];
    V::storeg(v, a);
    double s = 0.0;
    for (float x : v) s += x;
    return s;
}

// Row i advanced, taking the path that `fitats` allows.
template <class V>
__attribute__((always_inline)) inline void avancar(Fil& t, const GridField& resid, int i, bool fitats,
                                                   typename V::G& suma) {
    if (fitats)
        avancarfila<V, true>(t, resid, i, 2, t.cols - 1, t.nousmax[i], t.nousmin[i], suma);
    else
        avancarfila<V, false>(t, resid, i, 2, t.cols - 1, t.nousmax[i], t.nousmin[i], suma);
}

}  // namespace

}  // namespace morvask::model
