// The vector kernels of the fast sweep, written once over a set of vector
// operations V and compiled for each instruction set in a file of its own
// (escombrada_avx2.cpp, escombrada_avx512.cpp). Only those files include
// this header. See escombradarapida.h for why the results are exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/escombrades.h"
#include "model/estat.h"

namespace {

// Room for one vector's lanes while the rare paths fix some of them (not on
// the stack, whose alignment the sanitizers' stack frames do not keep).
alignas(64) float carrils[16];

// Residuals of row i into resid, from the double copies; returns the sum of
// their magnitudes. ecota is MARGE times a bound of every intermediate
// magnitude on the row (infinite when there is none).
// The residuals of the N points from column j on, certified; the caller
// stores them.
template <class V>
typename V::F residusbloc(int i, int j, typename V::D D2, typename V::D efila, bool perfila) {
    typedef typename V::D D;
    typedef typename V::F F;
    const int N = V::N;
    const int TOTS = (1 << N) - 1;
    const D quatre = V::set1(4.0), marge = V::set1(MARGE);
    D s1 = V::add(V::load(xd(i + 1) + j), V::load(xd(i - 1) + j));
    D s2 = V::add(s1, V::load(xd(i) + j + 1));
    D s3 = V::add(s2, V::load(xd(i) + j - 1));
    D t4 = V::fnmadd(quatre, V::load(xd(i) + j), s3);  // s3 - 4x, 4x being exact
    D fv = V::load(fd(i) + j);
    D rr = V::fnmadd(D2, fv, t4);                     // t4 - d2 f, rounded once
    // First the bound of the row, which serves every point of a row of
    // finite values (with an infinite bound a NaN residual would pass:
    // NaN - inf and NaN + inf give the same bits).
    F baix = V::cvt(V::sub(rr, efila));
    int dubtosos = perfila ? V::differents(baix, V::cvt(V::add(rr, efila))) : TOTS;
    if (__builtin_expect(dubtosos != 0, 0)) {
        // Then each point's own bound, the sum of its intermediate
        // magnitudes.
        D K = V::add(V::add(V::abs(s1), V::abs(s2)), V::add(V::abs(s3), V::abs(t4)));
        K = V::add(K, V::add(V::abs(V::mul(D2, fv)), V::abs(rr)));
        D e = V::mul(K, marge);
        baix = V::cvt(V::sub(rr, e));
        dubtosos = V::differents(baix, V::cvt(V::add(rr, e))) | V::nofinits(K);
        if (dubtosos) {
            V::storef(carrils, baix);
            residusestesos(carrils, i, j, dubtosos, N);
            baix = V::loadf(carrils);
        }
    }
    return baix;
}

// Residuals of row i, columns j0 to j1 (at least N of them), into resid,
// from the double copies; returns the sum of their magnitudes. ecota is MARGE
// times a bound of every intermediate magnitude on the row (infinite when
// there is none).
template <class V>
double residusfila(int i, int j0, int j1, double d2, double ecota) {
    typedef typename V::D D;
    typedef typename V::F F;
    const int N = V::N;
    const D D2 = V::set1(d2), efila = V::set1(ecota);
    const bool perfila = ecota < HUGE_VAL;
    float* r = resid[i];
    F suma0 = V::zerof(), suma1 = V::zerof();  // two chains of additions
    int j = j0;
    for (; j + N - 1 <= j1; j += N) {
        F bloc = residusbloc<V>(i, j, D2, efila, perfila);
        V::storef(r + j, bloc);
        if ((j - j0) & N) suma1 = V::addf(suma1, V::absf(bloc));
        else suma0 = V::addf(suma0, V::absf(bloc));
    }
    if (j <= j1) {
        // The last N columns again; the ones already done get the same
        // values and are left out of the sum.
        int inici = j1 - N + 1;
        F bloc = residusbloc<V>(i, inici, D2, efila, perfila);
        V::storef(r + inici, bloc);
        suma1 = V::addf(suma1, V::absf(V::desde(bloc, j - inici)));
    }
    return V::hsum(V::addf(suma0, suma1));
}

// New values of row i, X + resid / 4 with one rounding (a fused
// multiply-add), into X and Xd; returns the bits of the largest new
// magnitude.
// The new values of the M points from column j on: X + resid / 4 with one
// rounding (a fused multiply-add), as the extended evaluation gives it.
template <class V>
typename V::G avancarbloc(int i, int j) {
    typedef typename V::G G;
    const int M = V::M;
    const float* x = X[i];
    const float* r = resid[i];
    G nou = V::fmadd(V::loadg(r + j), V::set1g(0.25f), V::loadg(x + j));
    int nofinits = V::nofinitsg(nou);
    if (__builtin_expect(nofinits != 0, 0)) {
        // Infinities and NaNs: the extended evaluation decides, NaN signs
        // included.
        V::storeg(carrils, nou);
        avancarnofinits(carrils, x + j, r + j, nofinits, M);
        nou = V::loadg(carrils);
    }
    return nou;
}

// New values of row i, columns j0 to j1 (at least M of them), into X and
// Xd; returns the bits of the largest new magnitude.
template <class V>
uint32_t avancarfila(int i, int j0, int j1) {
    typedef typename V::G G;
    const int M = V::M;
    // The last M columns first, from the old values, and stored last: the
    // columns that the main loop also does get the same values.
    const int inici = j1 - M + 1;
    G darrer = avancarbloc<V>(i, inici);
    typename V::I maxim = V::maxbits(V::zeroi(), darrer);
    for (int j = j0; j + M - 1 <= j1; j += M) {
        G nou = avancarbloc<V>(i, j);
        V::storeg(X[i] + j, nou);
        V::storegd(xd(i) + j, nou);
        maxim = V::maxbits(maxim, nou);
    }
    V::storeg(X[i] + inici, darrer);
    V::storegd(xd(i) + inici, darrer);
    return V::hmax(maxim);
}

}  // namespace
