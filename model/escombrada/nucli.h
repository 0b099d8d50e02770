// The vector kernels of the fast sweep, written once over a set of vector
// operations V and compiled for each instruction set in a file of its own
// (avx2.cpp, avx512.cpp). Only those files include this header. Why the
// results are exact: marges.h.
//
// The operations that V provides:
//
// | name                     | what it does                                         |
// |--------------------------|------------------------------------------------------|
// | D, N                     | a vector of N doubles                                |
// | F                        | a vector of N floats (one per double lane)           |
// | G, M                     | a vector of M floats (the update's width)            |
// | I                        | a vector of M 32-bit integers                        |
// | load, store              | N doubles (store: to an aligned address)             |
// | est, oest                | the N doubles from p + 1 on and from p - 1 on        |
// | loadfd                   | N floats, widened to doubles                         |
// | set1, zero               | a double in every lane, zeros                        |
// | add, sub, mul            | lane by lane, rounded to nearest                     |
// | fnmadd(a, b, c)          | c - a b, rounded once                                |
// | siexactes(err, a, b)     | a where err is zero, b elsewhere                     |
// | zeros(a)                 | mask of the lanes that are zero                      |
// | menors(a, b)             | mask of the lanes where a < b                        |
// | barrejaf(a, b, quins)    | floats: a with the lanes in quins taken from b       |
// | abs                      | magnitudes                                           |
// | cvt                      | doubles to floats, rounded to nearest                |
// | loadf, storef            | N floats                                             |
// | differents(a, b)         | mask of the lanes whose float bits differ            |
// | differents2(a0, b0, ...) | whether any lane differs in either pair              |
// | limits(rr, z, crel, cabs)| the two float bounds of a residual (marges.h, 2, 3)  |
// | barreja(a, b, quins)     | a with the lanes in the mask quins taken from b      |
// | nofinits(K)              | mask of the lanes whose K is not below infinity      |
// | dobles, signes, tria     | the row bounds' conversions and selection (fites)    |
// | set1g, loadg, storeg     | M floats                                             |
// | fmadd(a, b, c)           | a b + c on M floats, rounded once                    |
// | zerog, addg, absg        | M floats: zeros, sums, magnitudes                    |
// | desdeg(a, k)             | the lanes from k on, the others zero                 |
// | nofinitsg                | mask of the lanes that are infinite or NaN           |
// | zeroi, unsi              | start values of the row maximum and minimum          |
// | maxbits, minbits         | lane by lane the extreme magnitude bits so far       |
// | hmax, hmin               | the extreme of the lanes (hmin: bits less one)       |
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/escombrada/marges.h"
#include "model/escombrada/rapida.h"
#include "model/escombrada/taules.h"
#include "model/estat.h"

namespace {

// The rounding error of s = a + b, exactly: a + b = s + dossumes(a, b, s).
template <class V>
__attribute__((always_inline)) inline typename V::D dossumes(typename V::D a, typename V::D b, typename V::D s) {
    typename V::D bb = V::sub(s, a);
    return V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb));
}

// v with the lanes in `quins` (the N points from column j on) taken from
// the extended evaluation.
template <class V>
typename V::F ambestesos(Fil& t, const GridField& forc, typename V::F v, int i, int j, int quins) {
    V::storef(t.carrils, v);
    residusestesos(t, forc, t.carrils, i, j, quins, V::N);
    return V::loadf(t.carrils);
}

// The corrected evaluation of the N points from column j on (marges.h,
// 4): the sums' rounding errors recovered exactly and added back to the
// double residual rr, giving rc, with the margin that it needs (corregit)
// and K; t4 and p = d2 f for the tie rule.
template <class V>
struct Corregit {
    typename V::D t4, p, rr, rc, K, corregit;
};

template <class V>
__attribute__((always_inline)) inline Corregit<V> corregir(const Fil& t, int i, int j, typename V::D D2) {
    typedef typename V::D D;
    Corregit<V> c;
    D n = V::load(anell(t, i + 1) + j), s = V::load(anell(t, i - 1) + j);
    D e = V::load(anell(t, i) + j + 1), w = V::load(anell(t, i) + j - 1);
    D x4 = V::mul(V::load(anell(t, i) + j), V::set1(4.0));
    D fv = V::load(forcd(t, i) + j);
    D s1 = V::add(n, s);
    D s2 = V::add(s1, e);
    D s3 = V::add(s2, w);
    c.t4 = V::sub(s3, x4);
    c.p = V::mul(D2, fv);
    c.rr = V::fnmadd(D2, fv, c.t4);
    D err = V::add(V::add(dossumes<V>(n, s, s1), dossumes<V>(s1, e, s2)),
                   V::add(dossumes<V>(s2, w, s3), dossumes<V>(s3, V::sub(V::zero(), x4), c.t4)));
    // (Where the sums were exact, rr stays as it is: adding a zero could
    // turn its -0 into +0.)
    c.rc = V::siexactes(err, c.rr, V::add(c.rr, err));
    D K = V::add(V::add(V::abs(s1), V::abs(s2)), V::add(V::abs(s3), V::abs(c.t4)));
    c.K = V::add(K, V::add(V::abs(c.p), V::abs(c.rr)));
    c.corregit = V::add(V::mul(V::abs(c.rc), V::set1(MARGE_CORREGIT)),
                        V::add(V::mul(V::abs(err), V::set1(MARGE_ERRORS)), V::mul(c.K, V::set1(MARGE_ESTES))));
    return c;
}

// The lanes of a corrected block whose rr is exact: zero rounding error of
// r* = t4 - d2 f, d2 f being exact (marges.h, 8).
template <class V>
__attribute__((always_inline)) inline int rrexactes(const Corregit<V>& c) {
    return V::zeros(dossumes<V>(c.t4, V::sub(V::zero(), c.p), c.rr));
}

// The residuals of the N points from column j on by their own bounds, for
// the few blocks that the row's bound does not settle (kept out of line,
// so that the common path stays short): the corrected evaluation of
// marges.h, 4. Lanes that even this does not settle, or whose values are
// not finite, take the extended evaluation, except the lanes in `empats`
// (exact sums, d2 f exact in double) whose double residual is exact: there
// it is the program's residual, a genuine tie included (marges.h, 8); a
// block whose lanes are all such takes residusmigexactes.
template <class V>
typename V::F residusmigexactes(Fil& t, const GridField& forc, int i, int j, typename V::D D2);

template <class V>
__attribute__((noinline, cold)) typename V::F residusdubtosos(Fil& t, const GridField& forc, int i, int j, double d2,
                                                              int empats) {
    typedef typename V::D D;
    typedef typename V::F F;
    t.recompte.blocs++;
    const D D2 = V::set1(d2);
    // Exact sums and d2 f exact in double in every lane: the corrected
    // evaluation's wider bounds settle no lane that the row's did not, and
    // the tie rule decides the rest (marges.h, 8).
    if (empats == (1 << V::N) - 1) return residusmigexactes<V>(t, forc, i, j, D2);
    const Corregit<V> c = corregir<V>(t, i, j, D2);
    F baix = V::cvt(V::sub(c.rc, c.corregit));
    int dubtosos = V::differents(baix, V::cvt(V::add(c.rc, c.corregit))) | V::nofinits(c.K);
    if (dubtosos & empats) {
        int decidits = dubtosos & empats & rrexactes<V>(c);
        t.recompte.empats += __builtin_popcount(static_cast<unsigned>(decidits));
        baix = V::barrejaf(baix, V::cvt(c.rr), decidits);
        dubtosos &= ~decidits;
    }
    if (dubtosos) baix = ambestesos<V>(t, forc, baix, i, j, dubtosos);
    return baix;
}

// How the points of a stretch of a row are certified: the float of the
// extended residual lies between the floats of two bounds that V::limits
// draws from the double residual and the margin (marges.h, 1 to 3);
// finit is false when a value that the stretch reads is not finite. The
// values are per lane, so that the lanes of one block may differ.
// empats: the lanes whose doubtful residuals the exact double residual may
// decide (marges.h, 8).
template <class V>
struct Certificat {
    typename V::D z, crel, cabs;
    bool finit;
    int empats;
    // Exact sums and the margin of ties alone (crel MARGE_EMPAT, cabs 0):
    // the bounds are rr (1 -/+ MARGE_EMPAT).
    bool migs;
};

// c with the lanes in `quins` taken from v.
template <class V>
Certificat<V> barrejar(const Certificat<V>& c, const Certificat<V>& v, int quins) {
    Certificat<V> b = c;
    b.z = V::barreja(c.z, v.z, quins);
    b.crel = V::barreja(c.crel, v.crel, quins);
    b.cabs = V::barreja(c.cabs, v.cabs, quins);
    b.finit = c.finit && v.finit;
    b.empats = (c.empats & ~quins) | (v.empats & quins);
    b.migs = c.migs && v.migs;
    return b;
}

// The double sums t4 of the N points from column j on.
template <class V>
__attribute__((always_inline)) inline typename V::D sumesdobles(const Fil& t, int i, int j) {
    typedef typename V::D D;
    D s1 = V::add(V::load(anell(t, i + 1) + j), V::load(anell(t, i - 1) + j));
    const double* x = anell(t, i) + j;
    D s2 = V::add(s1, V::est(x));
    D s3 = V::add(s2, V::oest(x));
    return V::fnmadd(V::set1(4.0), V::load(x), s3);  // s3 - 4x, 4x being exact
}

// The double residuals of the N points from column j on.
template <class V>
__attribute__((always_inline)) inline typename V::D residusdobles(const Fil& t, int i, int j, typename V::D D2) {
    return V::fnmadd(D2, V::load(forcd(t, i) + j), sumesdobles<V>(t, i, j));  // t4 - d2 f, rounded once
}

// Rows whose sums are exact, with d2 f exact in double (marges.h, 8): the
// double residual rr of the N points from column j on, and the rounding
// error e of t4 - d2 f (a two-sum), zero where rr is exact.
template <class V>
__attribute__((always_inline)) inline void residusbessons(const Fil& t, int i, int j, typename V::D D2,
                                                          typename V::D& rr, typename V::D& e) {
    typedef typename V::D D;
    const D t4 = sumesdobles<V>(t, i, j);
    const D fv = V::load(forcd(t, i) + j);
    rr = V::fnmadd(D2, fv, t4);
    const D p = V::mul(D2, fv);
    const D bb = V::sub(rr, t4);
    e = V::sub(V::sub(t4, V::sub(rr, bb)), V::add(p, bb));
}

// The lanes of such a block whose rr is not exact: where the certificate
// of exact rows (marges.h, 8) puts rr off every midpoint, its float is the
// residual; elsewhere the extended evaluation decides.
template <class V>
__attribute__((always_inline)) inline typename V::F residusmig(Fil& t, const GridField& forc, int i, int j,
                                                               typename V::D rr, typename V::D e) {
    typedef typename V::F F;
    F baix, dalt;
    // The certificate of every such row (see certificat): no margin at 0,
    // MARGE_EMPAT |rr| elsewhere.
    V::limits(rr, V::zero(), V::set1(MARGE_EMPAT), V::zero(), baix, dalt);
    F v = V::cvt(rr);
    const int prop = V::differents(baix, dalt), exactes = V::zeros(e);
    t.recompte.empats += __builtin_popcount(static_cast<unsigned>(prop & exactes));
    const int dubtosos = prop & ~exactes;
    if (dubtosos) v = ambestesos<V>(t, forc, v, i, j, dubtosos);
    return v;
}

// The same for a block of such rows whose rr is not exact in some lane.
template <class V>
__attribute__((noinline, cold)) typename V::F residusinexactes(Fil& t, const GridField& forc, int i, int j,
                                                               typename V::D rr, typename V::D e) {
    t.recompte.blocs++;
    return residusmig<V>(t, forc, i, j, rr, e);
}

// The same for a block of such rows whose bounds did not settle it, the
// row's bounds being those of exact rows with the tie margin (marges.h,
// 8): the doubtful lanes are on or next to a midpoint, where the exact
// double residual decides.
template <class V>
typename V::F residusmigexactes(Fil& t, const GridField& forc, int i, int j, typename V::D D2) {
    typename V::D rr, e;
    residusbessons<V>(t, i, j, D2, rr, e);
    return residusmig<V>(t, forc, i, j, rr, e);
}

// The residuals of such a block, certified.
template <class V>
__attribute__((always_inline)) inline typename V::F residusblocbessons(Fil& t, const GridField& forc, int i, int j,
                                                                       typename V::D D2) {
    typename V::D rr, e;
    residusbessons<V>(t, i, j, D2, rr, e);
    if (__builtin_expect(V::zeros(e) != (1 << V::N) - 1, 0)) return residusinexactes<V>(t, forc, i, j, rr, e);
    return V::cvt(rr);
}

// The same for the 2N points from column j on, into r, with one test.
template <class V>
__attribute__((always_inline)) inline void residusparellbessons(Fil& t, const GridField& forc, float* r, int i, int j,
                                                                typename V::D D2) {
    typedef typename V::F F;
    typename V::D rr0, e0, rr1, e1;
    residusbessons<V>(t, i, j, D2, rr0, e0);
    residusbessons<V>(t, i, j + V::N, D2, rr1, e1);
    F v0 = V::cvt(rr0), v1 = V::cvt(rr1);
    const int tots = (1 << V::N) - 1;
    if (__builtin_expect((V::zeros(e0) & V::zeros(e1)) != tots, 0)) {
        if (V::zeros(e0) != tots) v0 = residusinexactes<V>(t, forc, i, j, rr0, e0);
        if (V::zeros(e1) != tots) v1 = residusinexactes<V>(t, forc, i, j + V::N, rr1, e1);
    }
    V::storef(r + j, v0);
    V::storef(r + j + V::N, v1);
}

// The same for the 2N points from column j on where the row's limit of
// exact residuals is known: below it rr is exact (marges.h, 8) and its
// float is the residual, with no other test; a pair with a lane at or
// above it takes residusparellbessons.
template <class V>
__attribute__((always_inline)) inline void residusparelllimit(Fil& t, const GridField& forc, float* r, int i, int j,
                                                              typename V::D D2, typename V::D limit) {
    typedef typename V::D D;
    const D rr0 = residusdobles<V>(t, i, j, D2), rr1 = residusdobles<V>(t, i, j + V::N, D2);
    const int tots = (1 << V::N) - 1;
    if (__builtin_expect((V::menors(V::abs(rr0), limit) & V::menors(V::abs(rr1), limit)) != tots, 0)) {
        t.recompte.sobrelimit++;
        return residusparellbessons<V>(t, forc, r, i, j, D2);
    }
    V::storef(r + j, V::cvt(rr0));
    V::storef(r + j + V::N, V::cvt(rr1));
}

// The residuals of the N points from column j on, certified; the caller
// stores them.
template <class V>
__attribute__((always_inline)) inline typename V::F residusbloc(Fil& t, const GridField& forc, int i, int j, double d2,
                                                                typename V::D D2, const Certificat<V>& c) {
    typedef typename V::F F;
    F baix, dalt;
    V::limits(residusdobles<V>(t, i, j, D2), c.z, c.crel, c.cabs, baix, dalt);
    // Without finite values the bounds say nothing (NaN - inf and NaN + inf
    // give the same bits).
    if (__builtin_expect(!c.finit || V::differents(baix, dalt) != 0, 0))
        return residusdubtosos<V>(t, forc, i, j, d2, c.empats);
    return baix;
}

// The same for the 2N points from column j on, into r, with one test for
// both blocks in the common case (finite values).
template <class V>
__attribute__((always_inline)) inline void residusparell(Fil& t, const GridField& forc, float* r, int i, int j,
                                                         double d2, typename V::D D2, const Certificat<V>& c) {
    typedef typename V::F F;
    F baix0, dalt0, baix1, dalt1;
    V::limits(residusdobles<V>(t, i, j, D2), c.z, c.crel, c.cabs, baix0, dalt0);
    V::limits(residusdobles<V>(t, i, j + V::N, D2), c.z, c.crel, c.cabs, baix1, dalt1);
    if (__builtin_expect(V::differents2(baix0, dalt0, baix1, dalt1), 0)) {
        if (V::differents(baix0, dalt0) != 0) baix0 = residusdubtosos<V>(t, forc, i, j, d2, c.empats);
        if (V::differents(baix1, dalt1) != 0) baix1 = residusdubtosos<V>(t, forc, i, j + V::N, d2, c.empats);
    }
    V::storef(r + j, baix0);
    V::storef(r + j + V::N, baix1);
}

// The same on rows whose certificate is the margin of ties alone (migs):
// rr -/+ MARGE_EMPAT |rr| rounded to nearest are the products rr (1 -/+
// MARGE_EMPAT), two operations in place of six (marges.h, 8).
template <class V>
__attribute__((always_inline)) inline void residusparellmigs(Fil& t, const GridField& forc, float* r, int i, int j,
                                                             double d2, typename V::D D2, const Certificat<V>& c) {
    typedef typename V::D D;
    typedef typename V::F F;
    const D menys = V::set1(1.0 - MARGE_EMPAT), mes = V::set1(1.0 + MARGE_EMPAT);
    const D rr0 = residusdobles<V>(t, i, j, D2), rr1 = residusdobles<V>(t, i, j + V::N, D2);
    F baix0 = V::cvt(V::mul(rr0, menys)), dalt0 = V::cvt(V::mul(rr0, mes));
    F baix1 = V::cvt(V::mul(rr1, menys)), dalt1 = V::cvt(V::mul(rr1, mes));
    if (__builtin_expect(V::differents2(baix0, dalt0, baix1, dalt1), 0)) {
        if (V::differents(baix0, dalt0) != 0) baix0 = residusdubtosos<V>(t, forc, i, j, d2, c.empats);
        if (V::differents(baix1, dalt1) != 0) baix1 = residusdubtosos<V>(t, forc, i, j + V::N, d2, c.empats);
    }
    V::storef(r + j, baix0);
    V::storef(r + j + V::N, baix1);
}

// The lanes of a row's first or last block that residusvora does not
// settle, by the extended evaluation.
template <class V>
__attribute__((noinline, cold)) typename V::F residusvoradubtosos(Fil& t, const GridField& forc, int i, int j,
                                                                  typename V::F v, int dubtosos) {
    t.recompte.blocs++;
    return ambestesos<V>(t, forc, v, i, j, dubtosos);
}

// A row's first or last block where the interior lanes take the tie rule
// (exact sums, d2 f exact in double): the lanes in `marc` read a frame
// column, whose values the solve does not change and which differ in
// magnitude from the interior's, so that their sums are seldom exact.
// Every lane is corrected as in marges.h, 4, the frame's lanes with the
// corrected margin; elsewhere the errors are zero, rc is rr, and the
// margin is the tie margin MARGE_EMPAT |rr| of marges.h, 8 (none at rr =
// 0), and a lane whose rr is exact needs no margin. A lane whose bounds
// agree has the float of rc as its residual (it lies between them), as
// has an exact one. The others, and those whose K is not finite, take
// the extended evaluation.
template <class V>
__attribute__((always_inline)) inline typename V::F residusvora(Fil& t, const GridField& forc, int i, int j,
                                                                typename V::D D2, int marc) {
    typedef typename V::D D;
    typedef typename V::F F;
    const Corregit<V> c = corregir<V>(t, i, j, D2);
    const D marge = V::barreja(V::mul(V::abs(c.rr), V::set1(MARGE_EMPAT)), c.corregit, marc);
    // r* = t4 - d2 f on the interior's lanes: rr is r* where the rounding
    // error of that difference is zero.
    const int exactes = rrexactes<V>(c) & ~marc;
    const int prop = V::differents(V::cvt(V::sub(c.rc, marge)), V::cvt(V::add(c.rc, marge)));
    t.recompte.empats += __builtin_popcount(static_cast<unsigned>(prop & exactes));
    const int dubtosos = (prop & ~exactes) | V::nofinits(c.K);
    F v = V::cvt(c.rc);
    if (__builtin_expect(dubtosos != 0, 0)) return residusvoradubtosos<V>(t, forc, i, j, v, dubtosos);
    return v;
}

// The same, first by the row's own bounds (certificate c), which on grids
// of few midpoints settle most such blocks at less cost.
template <class V>
__attribute__((always_inline)) inline typename V::F residusvorabloc(Fil& t, const GridField& forc, int i, int j,
                                                                    typename V::D D2, const Certificat<V>& c,
                                                                    int marc) {
    typename V::F baix, dalt;
    V::limits(residusdobles<V>(t, i, j, D2), c.z, c.crel, c.cabs, baix, dalt);
    if (__builtin_expect(c.finit && V::differents(baix, dalt) == 0, 1)) return baix;
    return residusvora<V>(t, forc, i, j, D2, marc);
}

// Residuals of row i, columns j0 to j1 (at least N of them), into resid,
// from anell.
// Columns j0 and j1 read the frame columns and take the certificate vora,
// the others interior.
template <class V, bool Bessons>
void residusfila(Fil& t, const GridField& forc, GridField& resid, int i, int j0, int j1, double d2,
                 const Certificat<V>& vora, const Certificat<V>& interior) {
    typedef typename V::D D;
    typedef typename V::F F;
    const int N = V::N;
    const D D2 = V::set1(d2);
    float* r = resid[i];
    const bool un = j1 - j0 == N - 1;  // one block: both edges in it
    const int darrera = 1 << (N - 1);
    const int marcprimer = 1 | (un ? darrera : 0), marcdarrer = darrera | (un ? 1 : 0);
    const Certificat<V> cprimer = barrejar(interior, vora, marcprimer);
    const Certificat<V> cdarrer = barrejar(interior, vora, marcdarrer);
    const int tots = (1 << N) - 1;
    // The first and last blocks: where the frame columns' lanes are exact
    // as well, as the rest of the row; where only the interior's are, by
    // residusvora.
    const bool vores = interior.empats == tots && interior.finit;
    F primer = Bessons && cprimer.empats == tots ? residusblocbessons<V>(t, forc, i, j0, D2)
               : vores                           ? residusvorabloc<V>(t, forc, i, j0, D2, cprimer, marcprimer)
                                                 : residusbloc<V>(t, forc, i, j0, d2, D2, cprimer);
    V::storef(r + j0, primer);
    int j = j0 + N;
    // Exact sums and d2 f exact in double: where the band takes them
    // first (Bessons), the exact double residuals need no bounds
    // (marges.h, 8); elsewhere the bounds of exact rows settle all but the
    // lanes by a midpoint.
    const bool bessons = Bessons && interior.empats == tots;
    if (bessons) {
        const D limit = V::set1(t.interiors.limit[i]);
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparelllimit<V>(t, forc, r, i, j, D2, limit);
        for (; j + N - 1 <= j1 - 1; j += N) V::storef(r + j, residusblocbessons<V>(t, forc, i, j, D2));
    }
    if (!bessons && interior.migs)
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparellmigs<V>(t, forc, r, i, j, d2, D2, interior);
    if (interior.finit)
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparell<V>(t, forc, r, i, j, d2, D2, interior);
    for (; j + N - 1 <= j1 - 1; j += N) V::storef(r + j, residusbloc<V>(t, forc, i, j, d2, D2, interior));
    // The last N columns; the ones already done get the same values again.
    int inici = j1 - N + 1;
    F darrer = Bessons && cdarrer.empats == tots ? residusblocbessons<V>(t, forc, i, inici, D2)
               : vores                           ? residusvorabloc<V>(t, forc, i, inici, D2, cdarrer, marcdarrer)
                                                 : residusbloc<V>(t, forc, i, inici, d2, D2, cdarrer);
    V::storef(r + inici, darrer);
}

// The new values of the M points from column j on: X + resid / 4 with one
// rounding (a fused multiply-add), as the extended evaluation gives it
// (marges.h, 5). Where every value may be far below the float range
// (Fitats), no result can be infinite or NaN and none is looked at.
template <class V, bool Fitats>
__attribute__((always_inline)) inline typename V::G avancarbloc(Fil& t, const GridField& resid, int i, int j,
                                                                int& nofinit) {
    typedef typename V::G G;
    const int M = V::M;
    const float* r = resid[i];
    G x = V::loadg(xf(t, i) + j);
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
    // The last M columns first, from the old values, and stored last: the
    // columns that the main loop also does get the same values (and their
    // residuals are left out of the sum there).
    const int inici = j1 - M + 1;
    int nofinit = 0;
    G darrer = avancarbloc<V, Fitats>(t, resid, i, inici, nofinit);
    I mx = V::maxbits(V::zeroi(), darrer);
    I mn = V::minbits(V::unsi(), darrer);
    int j = j0;
#pragma GCC unroll 4
    for (; j + M - 1 <= j1; j += M) {
        G nou = avancarbloc<V, Fitats>(t, resid, i, j, nofinit);
        suma = V::addg(suma, V::absg(V::loadg(r + j)));
        V::storeg(xf(t, i) + j, nou);
        mx = V::maxbits(mx, nou);
        mn = V::minbits(mn, nou);
    }
    suma = V::addg(suma, V::absg(V::desdeg(V::loadg(r + inici), j - inici)));
    V::storeg(xf(t, i) + inici, darrer);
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
        avancarfila<V, true>(t, resid, i, 2, cols - 1, t.nousmax[i], t.nousmin[i], suma);
    else
        avancarfila<V, false>(t, resid, i, 2, cols - 1, t.nousmax[i], t.nousmin[i], suma);
}

typedef uint32_t Enters __attribute__((vector_size(32)));
typedef int32_t Signes __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(32)));
typedef double Doubles __attribute__((vector_size(64)));
typedef int64_t Llargs __attribute__((vector_size(64)));

// Eight table entries from v on.
inline Enters vuit(const uint32_t* v) {
    Enters e;
    std::memcpy(&e, v, sizeof e);
    return e;
}

// The bounds for residuals that read values whose largest magnitude has
// the bits mx and whose smallest nonzero one the bits mn + 1 (mn from the
// wrapped tables), with P the largest |d2 forc| on the row (infinite or
// NaN when a forcing value is not finite), into rows i to i + 7 of f: the
// test for exact sums and the margins of marges.h, 2 and 3, or with
// `empat` (d2 of at most BITS_EMPAT bits) the margin of exact sums of
// marges.h, 8.
template <class V>
__attribute__((always_inline)) inline void fita(Enters mx, Enters mn, const Doubles& P, Fites& f, int i, bool empat) {
    Enters E = mx >> 23, e = (mn + 1u) >> 23;  // e 0 when all are zero
    E = E > 1u ? E : 1u;
    e = e > 1u ? e : 1u;
    const Signes finit = (mx < 0x7f800000u) & V::signes(P < HUGE_VAL);
    const Signes exactes = (E <= e + EXPONENTS_EXACTES) & finit;
    Doubles M;
    V::dobles((Floats)mx, M);
    const Doubles general = (26.0 * M + 3.0 * P) * MARGE;
    const Doubles exacta = empat ? Doubles{} : P * MARGE_PRODUCTE;
    Doubles cabs;
    V::tria(exactes, exacta, general, cabs);
    std::memcpy(f.cabs + i, &cabs, sizeof cabs);
    std::memcpy(f.exactes + i, &exactes, sizeof exactes);
    std::memcpy(f.finit + i, &finit, sizeof finit);
}

// The limit below which the double residuals of rows i to i + 7 are exact
// (marges.h, 8), into f, for rows whose sums f finds exact and 0 for the
// others: every value that they read is a whole multiple of 2^(e - 150),
// e from the bits mn + 1 as in fita, and every d2 forc one of
// 2^(kd2 + ef - 150), with d2 an odd whole number times 2^kd2 and ef the
// exponent field (1 for subnormals) of the smallest nonzero |forc| on the
// row, from the bits mf + 1 (all zero: no such term). So is r*, and below
// 2^53 such units it is a double: the limit is 2^(53 + u - 150), u the
// smaller unit's exponent, a power of two, so that |rr| below it means
// |r*| below it too.
template <class V>
__attribute__((always_inline)) inline void limitunitats(Enters mn, Enters mf, int kd2, Fites& f, int i) {
    Enters e = (mn + 1u) >> 23, ef = (mf + 1u) >> 23;
    e = e > 1u ? e : 1u;
    ef = ef > 1u ? ef : 1u;
    const Signes uf = (Signes)ef + kd2;
    Signes u = (Signes)e < uf ? (Signes)e : uf;
    u = mf == 0xffffffffu ? (Signes)e : u;
    const Llargs bits = __builtin_convertvector(u + (1023 + 53 - 150), Llargs) << 52;
    Doubles limit, zero = {};
    std::memcpy(&limit, &bits, sizeof limit);
    Signes exactes;
    std::memcpy(&exactes, f.exactes + i, sizeof exactes);
    V::tria(exactes, limit, zero, limit);
    std::memcpy(f.limit + i, &limit, sizeof limit);
}

// The bounds of every row's interior columns and of its first and last
// ones, which also read the frame, from what the previous sweep left in
// the tables; fitats[i] whether no new value of row i can be infinite or
// NaN: its values and its residuals, below 8M + P, lie far inside the
// float range.
template <class V>
__attribute__((always_inline)) inline void fites(Fil& t, double d2, bool empat, bool bessons, int kd2) {
    for (int i = t.primera; i <= t.darrera; i += 8) {
        Enters a = vuit(t.maxint + i - 1), b = vuit(t.maxint + i), c = vuit(t.maxint + i + 1);
        Enters mx = a > b ? a : b;
        mx = mx > c ? mx : c;
        a = vuit(t.minint + i - 1), b = vuit(t.minint + i), c = vuit(t.minint + i + 1);
        Enters mn = a < b ? a : b;
        mn = mn < c ? mn : c;
        // (d2 |forc| cannot overflow: it stays below 1e116.)
        Doubles P;
        V::dobles((Floats)vuit(t.taules->maxforc + i), P);
        P = d2 * P;
        fita<V>(mx, mn, P, t.interiors, i, empat);
        if (bessons) limitunitats<V>(mn, vuit(t.taules->minforc + i), kd2, t.interiors, i);
        const Enters marc = vuit(t.taules->maxmarc + i), minmarc8 = vuit(t.taules->minmarc + i);
        mx = mx > marc ? mx : marc;
        fita<V>(mx, mn < minmarc8 ? mn : minmarc8, P, t.vores, i, empat);
        const Signes fitat = (mx < 0x7cf0bdc2u) & V::signes(P < 1e37);  // 1e37f
        std::memcpy(t.fitat + i, &fitat, sizeof fitat);
    }
}

// Row i as it stood before the sweep, columns 1 to cols, into anell(i) as
// exact doubles: column 1 alone, the others a vector at a time from the
// 64-byte line where column 2 starts, from x: the copy of a row beside the
// band (or the frame), or the band's own row in the float working copy.
template <class V>
__attribute__((always_inline)) inline void convertir(Fil& t, int i, const float* x) {
    double* a = anell(t, i);
    a[1] = x[1];
#pragma GCC unroll 4
    for (int j = 2; j <= cols; j += V::N) V::store(a + j, V::loadfd(x + j));
}

// How far the tie rule of marges.h, 8 goes for this d2: the margin of
// exact sums (empat), and the exact double residual in the doubtful lanes
// (bessons); d2 is an odd whole number times 2^kd2.
struct Empat {
    bool empat, bessons;
    int kd2;
};

// The certificate of a stretch with the bounds of row i of f (see
// V::limits).
template <class V>
Certificat<V> certificat(const Fites& f, int i, Empat e) {
    Certificat<V> c;
    const bool exactes = f.exactes[i] != 0;
    c.finit = f.finit[i] != 0;
    c.cabs = V::set1(f.cabs[i]);
    c.empats = exactes && e.bessons ? (1 << V::N) - 1 : 0;
    c.migs = exactes && e.empat;
    c.z = V::set1(exactes ? 0.0 : std::numeric_limits<double>::quiet_NaN());
    c.crel = V::set1(exactes ? (e.empat ? MARGE_EMPAT : MARGE_RESIDU) : 0.0);
    return c;
}

// A finite double as m 2^(exponent - 1075), m a whole number below 2^53.
inline uint64_t mantissa(double v, int& exponent) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    uint64_t m = b & ((uint64_t{1} << 52) - 1);
    exponent = static_cast<int>((b >> 52) & 0x7ff);
    if (exponent != 0)
        m |= uint64_t{1} << 52;
    else
        exponent = 1;
    return m;
}

// The number of significant bits of a finite double (0 for zeros), 64 for
// the others.
inline int bitssignificatius(double v) {
    if (!std::isfinite(v)) return 64;
    if (v == 0.0) return 0;
    int exponent;
    const uint64_t m = mantissa(v, exponent);
    return 64 - __builtin_clzll(m) - __builtin_ctzll(m);
}

// The exponent of the lowest set bit of a finite double; for a zero (d = 0,
// where d2 forc adds nothing to the units of a row) one far above every
// unit.
inline int exponentunitat(double v) {
    if (v == 0.0) return 1 << 20;
    int exponent;
    const uint64_t m = mantissa(v, exponent);
    return exponent - 1075 + __builtin_ctzll(m);
}

// One band of a sweep, rows primera to darrera, at least M columns wide;
// returns the sum of the magnitudes of its residuals. Each row's residuals
// come from X as it stood before the sweep: a row may be advanced once the
// row after it has its residuals, since no later residual of the band reads
// it, and its new extremes then serve the next sweep; the rows beside the
// band are read from copies made before the sweep, so that the bands of
// one sweep may run at the same time. A row is advanced one row later
// still, which measured a few per cent faster (its residuals, read back
// sixteen at a time, were stored eight at a time a little longer before).
// The residuals of row i read the interior columns of rows i - 1 to i + 1
// and, in its first and last block, the frame columns of row i, from
// anell; row i + 2 is converted into it first, long before row i + 2 is
// advanced. (The loops along a row are unrolled four times: on rows of a
// few dozen columns their control cost a few per cent.)
// Bessons: the exact rows whose lanes may all take the tie rule test the
// exactness of the double residual first (Fil::bessons).
template <class V, bool Bessons>
double escombrarbanda(Fil& t, const GridField& forc, GridField& resid, double d2, Empat empat) {
    typename V::G suma = V::zerog();
    const int a = t.primera, b = t.darrera;
    t.recompte.files += b - a + 1;
    // The bounds of every row first: they read only what the previous
    // sweep left in the tables.
    fites<V>(t, d2, empat.empat, Bessons, empat.kd2);
    convertir<V>(t, a - 1, t.nord);
    for (int i = a; i <= a + 1 && i <= b; i++) convertir<V>(t, i, xf(t, i));
    if (a == b) convertir<V>(t, b + 1, t.sud);
    for (int i = a; i <= b; i++) {
        if (i + 2 <= b)
            convertir<V>(t, i + 2, xf(t, i + 2));
        else if (i + 2 == b + 1)
            convertir<V>(t, i + 2, t.sud);
        t.recompte.exactes += t.interiors.exactes[i] != 0;
        residusfila<V, Bessons>(t, forc, resid, i, 2, cols - 1, d2, certificat<V>(t.vores, i, empat),
                                certificat<V>(t.interiors, i, empat));
        if (i - 2 >= a) avancar<V>(t, resid, i - 2, t.fitat[i - 2] != 0, suma);
    }
    for (int i = b - 1 >= a ? b - 1 : a; i <= b; i++) avancar<V>(t, resid, i, t.fitat[i] != 0, suma);
    return sumacarrils<V>(suma);
}

// The band by the order that Fil::bessons asks for where the rule allows
// it, in a copy of the loop of its own for each order: with both in one,
// the bounds' order ran a tenth slower (the loops shared the registers).
template <class V>
double escombradabanda(Fil& t, const GridField& forc, GridField& resid, double d2) {
    const int bits = bitssignificatius(d2);
    const Empat empat = {bits <= BITS_EMPAT, bits <= BITS_BESSONS, bits <= BITS_BESSONS ? exponentunitat(d2) : 0};
    if (t.bessons && empat.bessons) return escombrarbanda<V, true>(t, forc, resid, d2, empat);
    return escombrarbanda<V, false>(t, forc, resid, d2, empat);
}

}  // namespace
