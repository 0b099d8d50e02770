// The vector kernels of the fast sweep, written once over a set of vector
// operations V and compiled for each instruction set in a file of its own
// (escombrada_avx2.cpp, escombrada_avx512.cpp). Only those files include
// this header. See escombradarapida.h for why the results are exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/escombradarapida.h"
#include "model/escombrades.h"
#include "model/estat.h"

namespace {

// Room for one vector's lanes while the rare paths fix some of them (not on
// the stack, whose alignment the sanitizers' stack frames do not keep).
alignas(64) float carrils[16];

// Residuals of row i into resid, from the double copies; returns the sum of
// their magnitudes. ecota is MARGE times a bound of every intermediate
// magnitude on the row (infinite when there is none).
// The rounding error of s = a + b, exactly: a + b = s + dossumes(a, b, s).
template <class V>
__attribute__((always_inline)) inline typename V::D dossumes(typename V::D a, typename V::D b, typename V::D s) {
    typename V::D bb = V::sub(s, a);
    return V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb));
}

// The residuals of the N points from column j on by their own bounds, for
// the few blocks that the row's bound does not settle (kept out of line,
// so that the common path stays short). The rounding errors of the four
// sums are recovered exactly (two-sum) and added back, so that what
// remains is the last rounding, the small error of that correction, and
// the extended evaluation's own error, at most 2^-64 of the sum K of the
// intermediate magnitudes. Lanes that even this does not settle, or whose
// values are not finite, take the extended evaluation.
template <class V>
__attribute__((noinline, cold)) typename V::F residusdubtosos(int i, int j, double d2) {
    typedef typename V::D D;
    typedef typename V::F F;
    recompte.blocs++;
    const D D2 = V::set1(d2);
    D n = V::load(xd(i + 1) + j), s = V::load(xd(i - 1) + j);
    D e = V::load(xd(i) + j + 1), w = V::load(xd(i) + j - 1);
    D x4 = V::mul(V::load(xd(i) + j), V::set1(4.0));
    D fv = V::load(fd(i) + j);
    D s1 = V::add(n, s);
    D s2 = V::add(s1, e);
    D s3 = V::add(s2, w);
    D t4 = V::sub(s3, x4);
    D rr = V::fnmadd(D2, fv, t4);
    D err = V::add(V::add(dossumes<V>(n, s, s1), dossumes<V>(s1, e, s2)),
                   V::add(dossumes<V>(s2, w, s3), dossumes<V>(s3, V::sub(V::zero(), x4), t4)));
    // (Where the sums were exact, rr stays as it is: adding a zero could
    // turn its -0 into +0.)
    D rc = V::siexactes(err, rr, V::add(rr, err));
    D K = V::add(V::add(V::abs(s1), V::abs(s2)), V::add(V::abs(s3), V::abs(t4)));
    K = V::add(K, V::add(V::abs(V::mul(D2, fv)), V::abs(rr)));
    D marge = V::add(V::mul(V::abs(rc), V::set1(MARGE_CORREGIT)),
                     V::add(V::mul(V::abs(err), V::set1(MARGE_ERRORS)), V::mul(K, V::set1(MARGE_ESTES))));
    F baix = V::cvt(V::sub(rc, marge));
    int dubtosos = V::differents(baix, V::cvt(V::add(rc, marge))) | V::nofinits(K);
    if (dubtosos) {
        V::storef(carrils, baix);
        residusestesos(carrils, i, j, dubtosos, V::N);
        baix = V::loadf(carrils);
    }
    return baix;
}

// The residuals of the N points from column j on, certified; the caller
// stores them.
template <class V>
__attribute__((always_inline)) inline typename V::F residusbloc(int i, int j, double d2, typename V::D D2,
                                                                 typename V::D efila, bool perfila) {
    typedef typename V::D D;
    typedef typename V::F F;
    D s1 = V::add(V::load(xd(i + 1) + j), V::load(xd(i - 1) + j));
    D s2 = V::add(s1, V::load(xd(i) + j + 1));
    D s3 = V::add(s2, V::load(xd(i) + j - 1));
    D t4 = V::fnmadd(V::set1(4.0), V::load(xd(i) + j), s3);  // s3 - 4x, 4x being exact
    D rr = V::fnmadd(D2, V::load(fd(i) + j), t4);           // t4 - d2 f, rounded once
    // The bound of the row serves every point of a row of finite values
    // (with an infinite bound a NaN residual would pass: NaN - inf and
    // NaN + inf give the same bits).
    F baix = V::cvt(V::sub(rr, efila));
    if (__builtin_expect(!perfila || V::differents(baix, V::cvt(V::add(rr, efila))) != 0, 0))
        return residusdubtosos<V>(i, j, d2);
    return baix;
}

// Residuals of row i, columns j0 to j1 (at least N of them), into resid,
// from the double copies; their magnitudes go into the two float sums.
// ecota is MARGE times a bound of every intermediate magnitude on the row
// (infinite when there is none).
template <class V>
void residusfila(int i, int j0, int j1, double d2, double ecota, typename V::F& suma0,
                 typename V::F& suma1) {
    typedef typename V::D D;
    typedef typename V::F F;
    const int N = V::N;
    const D D2 = V::set1(d2), efila = V::set1(ecota);
    const bool perfila = ecota < HUGE_VAL;
    float* r = resid[i];
    int j = j0;
    for (; j + 2 * N - 1 <= j1; j += 2 * N) {
        // Two blocks a time, each into its own chain of additions.
        F bloc0 = residusbloc<V>(i, j, d2, D2, efila, perfila);
        F bloc1 = residusbloc<V>(i, j + N, d2, D2, efila, perfila);
        V::storef(r + j, bloc0);
        V::storef(r + j + N, bloc1);
        suma0 = V::addf(suma0, V::absf(bloc0));
        suma1 = V::addf(suma1, V::absf(bloc1));
    }
    for (; j + N - 1 <= j1; j += N) {
        F bloc = residusbloc<V>(i, j, d2, D2, efila, perfila);
        V::storef(r + j, bloc);
        suma0 = V::addf(suma0, V::absf(bloc));
    }
    if (j <= j1) {
        // The last N columns again; the ones already done get the same
        // values and are left out of the sum.
        int inici = j1 - N + 1;
        F bloc = residusbloc<V>(i, inici, d2, D2, efila, perfila);
        V::storef(r + inici, bloc);
        suma1 = V::addf(suma1, V::absf(V::desde(bloc, j - inici)));
    }
}

// The new values of the M points from column j on: X + resid / 4 with one
// rounding (a fused multiply-add), as the extended evaluation gives it.
template <class V>
__attribute__((always_inline)) inline typename V::G avancarbloc(int i, int j) {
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

// MARGE times a bound of every intermediate magnitude of the residuals of
// row i: with M the largest |X| on rows i - 1 to i + 1 and P that of
// d2 forc on row i, the sums reach 2M, 3M, 4M and 8M, the product P, the
// residual 8M + P: 25M + 2P in all, and 26M + 3P leaves room for the
// roundings. Infinite when a value is not finite.
double ecotafila(int i, double d2) {
    uint32_t m = maxfila[i - 1] > maxfila[i] ? maxfila[i - 1] : maxfila[i];
    m = m > maxfila[i + 1] ? m : maxfila[i + 1];
    if (m >= 0x7f800000u || maxforc[i] >= 0x7f800000u) return HUGE_VAL;
    float fm, ff;
    std::memcpy(&fm, &m, sizeof fm);
    std::memcpy(&ff, &maxforc[i], sizeof ff);
    double P = d2 * static_cast<double>(ff);
    return (26.0 * static_cast<double>(fm) + 3.0 * P) * MARGE;
}

// A whole sweep of rows at least M columns wide; returns the sum of the
// magnitudes of the residuals. Each row's residuals come from X as it stood
// before the sweep: a row is advanced once the row above it has its
// residuals, since no later residual reads it, and its new maximum then
// serves the next sweep.
template <class V>
double escombradafiles(double d2) {
    typename V::F suma0 = V::zerof(), suma1 = V::zerof();
    for (int i = 2; i <= files - 1; i++) {
        residusfila<V>(i, 2, cols - 1, d2, ecotafila(i, d2), suma0, suma1);
        if (i >= 3) {
            uint32_t m = avancarfila<V>(i - 1, 2, cols - 1);
            maxfila[i - 1] = m > maxmarc[i - 1] ? m : maxmarc[i - 1];
        }
    }
    uint32_t m = avancarfila<V>(files - 1, 2, cols - 1);
    maxfila[files - 1] = m > maxmarc[files - 1] ? m : maxmarc[files - 1];
    return V::hsum(V::addf(suma0, suma1));
}

}  // namespace
