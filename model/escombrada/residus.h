// The common paths of the vector kernels' residuals, one or two blocks of
// N points at a time, and the choice among them for each block of a row
// (residusfila). Why they are exact: marges.h.
#pragma once

#include "model/escombrada/dobles.h"
#include "model/escombrada/dubtosos.h"
#include "model/escombrada/fites.h"
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

// Rows whose sums are exact, with d2 f exact in double (marges.h, 8): the
// residuals of the N points from column j on by the exactness of their
// double residual.
template <class V>
__attribute__((always_inline)) inline typename V::F residusblocbessons(Fil& t, const GridField& forc, const Fila& p,
                                                                       int i, int j, typename V::D D2) {
    typename V::D rr, e;
    residusbessons<V>(p, j, D2, rr, e);
    if (__builtin_expect(V::zeros(e) != (1 << V::N) - 1, 0)) return residusinexactes<V>(t, forc, i, j, rr, e);
    return V::cvt(rr);
}

// The same for the 2N points from column j on where the row's limit of
// exact residuals is known: below it rr is exact (marges.h, 8) and its
// float is the residual, with no other test; a pair with a lane at or
// above it takes residusparellbessons.
template <class V>
__attribute__((always_inline)) inline void residusparelllimit(Fil& t, const GridField& forc, const Fila& p, float* r,
                                                              int i, int j, typename V::D D2, typename V::D limit) {
    typedef typename V::D D;
    const D rr0 = residusdobles<V>(p, j, D2), rr1 = residusdobles<V>(p, j + V::N, D2);
    const int tots = (1 << V::N) - 1;
    if (__builtin_expect((V::menors(V::abs(rr0), limit) & V::menors(V::abs(rr1), limit)) != tots, 0))
        return residusparellbessons<V>(t, forc, r, i, j, D2);
    V::storef(r + j, V::cvt(rr0));
    V::storef(r + j + V::N, V::cvt(rr1));
}

// The residuals of the N points from column j on, certified; the caller
// stores them.
template <class V>
__attribute__((always_inline)) inline typename V::F residusbloc(Fil& t, const GridField& forc, const Fila& p, int i,
                                                                int j, double d2, typename V::D D2,
                                                                const Certificat<V>& c) {
    typedef typename V::F F;
    F baix, dalt;
    V::limits(residusdobles<V>(p, j, D2), c.z, c.crel, c.cabs, baix, dalt);
    // Without finite values the bounds say nothing (NaN - inf and NaN + inf
    // give the same bits).
    if (__builtin_expect(!c.finit || V::differents(baix, dalt) != 0, 0))
        return residusdubtosos<V>(t, forc, i, j, d2, c.empats);
    return baix;
}

// A pair's floats into r from column j on: the lower bounds where both
// bounds of every lane agree, tested once for the pair, and otherwise
// each doubtful block by the fallbacks.
template <class V>
__attribute__((always_inline)) inline void guardarparell(Fil& t, const GridField& forc, float* r, int i, int j,
                                                         double d2, int empats, typename V::F baix0,
                                                         typename V::F dalt0, typename V::F baix1,
                                                         typename V::F dalt1) {
    if (__builtin_expect(V::differents2(baix0, dalt0, baix1, dalt1), 0)) {
        if (V::differents(baix0, dalt0) != 0) baix0 = residusdubtosos<V>(t, forc, i, j, d2, empats);
        if (V::differents(baix1, dalt1) != 0) baix1 = residusdubtosos<V>(t, forc, i, j + V::N, d2, empats);
    }
    V::storef(r + j, baix0);
    V::storef(r + j + V::N, baix1);
}

// The same for the 2N points from column j on, into r, with one test for
// both blocks in the common case (finite values).
template <class V>
__attribute__((always_inline)) inline void residusparell(Fil& t, const GridField& forc, const Fila& p, float* r, int i,
                                                         int j, double d2, typename V::D D2, const Certificat<V>& c) {
    typedef typename V::F F;
    F baix0, dalt0, baix1, dalt1;
    V::limits(residusdobles<V>(p, j, D2), c.z, c.crel, c.cabs, baix0, dalt0);
    V::limits(residusdobles<V>(p, j + V::N, D2), c.z, c.crel, c.cabs, baix1, dalt1);
    guardarparell<V>(t, forc, r, i, j, d2, c.empats, baix0, dalt0, baix1, dalt1);
}

// The same on rows whose certificate is the margin of ties alone (migs):
// rr -/+ MARGE_EMPAT |rr| rounded to nearest are the products rr (1 -/+
// MARGE_EMPAT), two operations in place of six (marges.h, 8).
template <class V>
__attribute__((always_inline)) inline void residusparellmigs(Fil& t, const GridField& forc, const Fila& p, float* r,
                                                             int i, int j, double d2, typename V::D D2,
                                                             const Certificat<V>& c) {
    typedef typename V::D D;
    typedef typename V::F F;
    const D menys = V::set1(1.0 - MARGE_EMPAT), mes = V::set1(1.0 + MARGE_EMPAT);
    const D rr0 = residusdobles<V>(p, j, D2), rr1 = residusdobles<V>(p, j + V::N, D2);
    F baix0 = V::cvt(V::mul(rr0, menys)), dalt0 = V::cvt(V::mul(rr0, mes));
    F baix1 = V::cvt(V::mul(rr1, menys)), dalt1 = V::cvt(V::mul(rr1, mes));
    guardarparell<V>(t, forc, r, i, j, d2, c.empats, baix0, dalt0, baix1, dalt1);
}

// The same, first by the row's own bounds (certificate c), which on grids
// of few midpoints settle most such blocks at less cost.
template <class V>
__attribute__((always_inline)) inline typename V::F residusvorabloc(Fil& t, const GridField& forc, const Fila& p, int i,
                                                                    int j, typename V::D D2, const Certificat<V>& c,
                                                                    int marc) {
    typename V::F baix, dalt;
    V::limits(residusdobles<V>(p, j, D2), c.z, c.crel, c.cabs, baix, dalt);
    if (__builtin_expect(c.finit && V::differents(baix, dalt) == 0, 1)) return baix;
    return residusvora<V>(t, forc, i, j, D2, marc);
}

// How each block of a row takes its residuals: by the row's certificate
// (certificat in fites.h) and, where the tie rule covers d2, the band's
// order of its two tests (Bessons, Fil::bessons). Each entry is a function
// residusX of this file, and each counts its blocks in
// Recompte::variants[Variant::X].
//
// | the row                              | first and last blocks   | the blocks between      |
// |--------------------------------------|-------------------------|-------------------------|
// | a value or a forcing not finite      | bloc                    | bloc                    |
// | sums inexact; or exact, d2 of more   | bloc                    | parell, bloc (an odd    |
// | than BITS_EMPAT bits                 |                         | block left)             |
// | exact, d2 of at most BITS_EMPAT bits | bloc                    | parellmigs, bloc        |
// | exact, d2 of at most BITS_BESSONS    |                         |                         |
// | bits: the bounds first               | vorabloc                | parellmigs, bloc        |
// | the exact double residual first      | blocbessons if the      | parelllimit,            |
// |                                      | frame's lanes are exact | blocbessons             |
// |                                      | too, else vorabloc      |                         |
//
// Their fallbacks (dubtosos.h), counted the same way: bloc, parell and
// parellmigs take dubtosos (migexactes where the tie rule covers every
// lane); parelllimit takes sobrelimit; blocbessons and sobrelimit take
// inexactes; vorabloc takes vora, and vora voradubtosos. Each lane that
// none of them settles takes the extended evaluation (Recompte::residus).

// A row's first or last block (the lanes in `marc` read a frame column),
// by the table above.
template <class V, bool Bessons>
__attribute__((always_inline)) inline typename V::F residusextrem(Fil& t, const GridField& forc, const Fila& p, int i,
                                                                  int j, double d2, typename V::D D2,
                                                                  const Certificat<V>& c, int marc, bool vores) {
    if (Bessons && c.empats == (1 << V::N) - 1) {
        comptar(t.recompte, Variant::blocbessons);
        return residusblocbessons<V>(t, forc, p, i, j, D2);
    }
    if (vores) {
        comptar(t.recompte, Variant::vorabloc);
        return residusvorabloc<V>(t, forc, p, i, j, D2, c, marc);
    }
    comptar(t.recompte, Variant::bloc);
    return residusbloc<V>(t, forc, p, i, j, d2, D2, c);
}

// Residuals of row i, columns j0 to j1 (at least N of them), into resid,
// from anell, by the table above. Columns j0 and j1 read the frame
// columns and take the certificate vora, the others interior.
template <class V, bool Bessons>
void residusfila(Fil& t, const GridField& forc, GridField& resid, int i, int j0, int j1, double d2,
                 const Certificat<V>& vora, const Certificat<V>& interior) {
    typedef typename V::D D;
    const int N = V::N;
    const D D2 = V::set1(d2);
    float* r = resid[i];
    const Fila p = fila(t, i);
    const bool un = j1 - j0 == N - 1;  // one block: both edges in it
    const int darrera = 1 << (N - 1);
    const int marcprimer = 1 | (un ? darrera : 0), marcdarrer = darrera | (un ? 1 : 0);
    const int tots = (1 << N) - 1;
    // Rows whose interior lanes the tie rule covers (exact sums, d2 f exact
    // in double) take vorabloc at their edges where the frame's lanes are
    // not covered too.
    const bool vores = interior.empats == tots && interior.finit;
    V::storef(r + j0, residusextrem<V, Bessons>(t, forc, p, i, j0, d2, D2, barrejar(interior, vora, marcprimer),
                                                marcprimer, vores));
    int j = j0 + N;
    const bool bessons = Bessons && interior.empats == tots;
    // Each loop's blocks, for the counts.
    int inici = j;
    if (bessons) {
        const D limit = V::set1(t.interiors.limit[i]);
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparelllimit<V>(t, forc, p, r, i, j, D2, limit);
        comptar(t.recompte, Variant::parelllimit, (j - inici) / N);
        inici = j;
        for (; j + N - 1 <= j1 - 1; j += N) V::storef(r + j, residusblocbessons<V>(t, forc, p, i, j, D2));
        comptar(t.recompte, Variant::blocbessons, (j - inici) / N);
    } else if (interior.migs) {
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparellmigs<V>(t, forc, p, r, i, j, d2, D2, interior);
        comptar(t.recompte, Variant::parellmigs, (j - inici) / N);
    } else if (interior.finit) {
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparell<V>(t, forc, p, r, i, j, d2, D2, interior);
        comptar(t.recompte, Variant::parell, (j - inici) / N);
    }
    inici = j;
    for (; j + N - 1 <= j1 - 1; j += N) V::storef(r + j, residusbloc<V>(t, forc, p, i, j, d2, D2, interior));
    comptar(t.recompte, Variant::bloc, (j - inici) / N);
    // The last N columns; the ones already done get the same values again.
    const int ultim = j1 - N + 1;
    V::storef(r + ultim, residusextrem<V, Bessons>(t, forc, p, i, ultim, d2, D2, barrejar(interior, vora, marcdarrer),
                                                   marcdarrer, vores));
}

}  // namespace

}  // namespace morvask::model
