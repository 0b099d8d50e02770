// The double evaluations of a block's residuals from the ring (anell):
// the plain double residual, the same with the rounding error of its last
// difference, and the corrected evaluation with the errors of every sum.
// Each follows the order of formula.h. Why they certify: marges.h.
#pragma once

#include "model/escombrada/formula.h"
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

// The sums of the N points from column j on (formula.h), their east and
// west neighbours drawn from the vectors beside them (V::est, V::oest).
template <class V>
__attribute__((always_inline)) inline Sumes<V> sumesdobles(const Fila& p, int j) {
    const double* x = p.x + j;
    return sumes<V>(V::load(p.nord + j), V::load(p.sud + j), V::est(x), V::oest(x), V::load(x));
}

// The double residuals rr of the N points from column j on.
template <class V>
__attribute__((always_inline)) inline typename V::D residusdobles(const Fila& p, int j, typename V::D D2) {
    return residudoble<V>(sumesdobles<V>(p, j).t4, D2, V::load(p.forc + j));
}

// Rows whose sums are exact, with d2 f exact in double (marges.h, 8): the
// double residual rr of the N points from column j on, and the rounding
// error e of t4 - d2 f (a two-sum), zero where rr is exact.
template <class V>
__attribute__((always_inline)) inline void residusbessons(const Fila& p, int j, typename V::D D2, typename V::D& rr,
                                                          typename V::D& e) {
    typedef typename V::D D;
    const D t4 = sumesdobles<V>(p, j).t4;
    const D fv = V::load(p.forc + j);
    rr = residudoble<V>(t4, D2, fv);
    const D d2f = V::mul(D2, fv);
    const D bb = V::sub(rr, t4);
    e = V::sub(V::sub(t4, V::sub(rr, bb)), V::add(d2f, bb));
}

// The rounding error of s = a + b, exactly: a + b = s + dossumes(a, b, s).
template <class V>
__attribute__((always_inline)) inline typename V::D dossumes(typename V::D a, typename V::D b, typename V::D s) {
    typename V::D bb = V::sub(s, a);
    return V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb));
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
__attribute__((always_inline)) inline Corregit<V> corregir(const Fila& p, int j, typename V::D D2) {
    typedef typename V::D D;
    Corregit<V> c;
    const D n = V::load(p.nord + j), s = V::load(p.sud + j);
    const D e = V::load(p.x + j + 1), w = V::load(p.x + j - 1);
    const D fv = V::load(p.forc + j);
    const Sumes<V> u = sumes<V>(n, s, e, w, V::load(p.x + j));
    c.t4 = u.t4;
    c.p = V::mul(D2, fv);
    c.rr = residudoble<V>(u.t4, D2, fv);
    const D err = V::add(V::add(dossumes<V>(n, s, u.s1), dossumes<V>(u.s1, e, u.s2)),
                         V::add(dossumes<V>(u.s2, w, u.s3), dossumes<V>(u.s3, V::sub(V::zero(), u.x4), u.t4)));
    // (Where the sums were exact, rr stays as it is: adding a zero could
    // turn its -0 into +0.)
    c.rc = V::siexactes(err, c.rr, V::add(c.rr, err));
    const D K = V::add(V::add(V::abs(u.s1), V::abs(u.s2)), V::add(V::abs(u.s3), V::abs(u.t4)));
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

}  // namespace

}  // namespace morvask::model
