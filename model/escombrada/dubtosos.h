// The fallbacks of the vector kernels, for the blocks that the row's
// certificate does not settle: the corrected evaluation, the tie rule
// decided by the exact double residual, and the extended evaluation of
// the lanes that neither settles (marges.h, 4 and 8). They are kept out of
// line, so that the common paths (residus.h) stay short.
#pragma once

#include <cstdint>
#include "model/escombrada/dobles.h"
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

// v with the lanes in `quins` (the N points from column j on) taken from
// the extended evaluation.
template <class V>
typename V::F ambestesos(Fil& t, const GridField& forc, typename V::F v, int i, int j, int quins) {
    V::storef(t.carrils, v);
    residusestesos(t, forc, t.carrils, i, j, quins, V::N);
    return V::loadf(t.carrils);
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
    comptar(t.recompte, Variant::inexactes);
    return residusmig<V>(t, forc, i, j, rr, e);
}

// A pair of blocks with a lane at or above the row's limit of exact
// residuals (residusparelllimit): the exact double residual's rounding
// error decides each lane, the 2N points from column j on into r.
template <class V>
__attribute__((always_inline)) inline void residusparellbessons(Fil& t, const GridField& forc, float* r, int i, int j,
                                                                typename V::D D2) {
    typedef typename V::F F;
    comptar(t.recompte, Variant::sobrelimit);
    typename V::D rr0, e0, rr1, e1;
    residusbessons<V>(fila(t, i), j, D2, rr0, e0);
    residusbessons<V>(fila(t, i), j + V::N, D2, rr1, e1);
    F v0 = V::cvt(rr0), v1 = V::cvt(rr1);
    const int tots = (1 << V::N) - 1;
    if (__builtin_expect((V::zeros(e0) & V::zeros(e1)) != tots, 0)) {
        if (V::zeros(e0) != tots) v0 = residusinexactes<V>(t, forc, i, j, rr0, e0);
        if (V::zeros(e1) != tots) v1 = residusinexactes<V>(t, forc, i, j + V::N, rr1, e1);
    }
    V::storef(r + j, v0);
    V::storef(r + j + V::N, v1);
}

// The same for a block of such rows whose bounds did not settle it, the
// row's bounds being those of exact rows with the tie margin (marges.h,
// 8): the doubtful lanes are on or next to a midpoint, where the exact
// double residual decides.
template <class V>
typename V::F residusmigexactes(Fil& t, const GridField& forc, int i, int j, typename V::D D2) {
    comptar(t.recompte, Variant::migexactes);
    typename V::D rr, e;
    residusbessons<V>(fila(t, i), j, D2, rr, e);
    return residusmig<V>(t, forc, i, j, rr, e);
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
__attribute__((noinline, cold)) typename V::F residusdubtosos(Fil& t, const GridField& forc, int i, int j, double d2,
                                                              int empats) {
    typedef typename V::D D;
    typedef typename V::F F;
    comptar(t.recompte, Variant::dubtosos);
    const D D2 = V::set1(d2);
    // Exact sums and d2 f exact in double in every lane: the corrected
    // evaluation's wider bounds settle no lane that the row's did not, and
    // the tie rule decides the rest (marges.h, 8).
    if (empats == (1 << V::N) - 1) return residusmigexactes<V>(t, forc, i, j, D2);
    const Corregit<V> c = corregir<V>(fila(t, i), j, D2);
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

// The lanes of a row's first or last block that residusvora does not
// settle, by the extended evaluation.
template <class V>
__attribute__((noinline, cold)) typename V::F residusvoradubtosos(Fil& t, const GridField& forc, int i, int j,
                                                                  typename V::F v, int dubtosos) {
    comptar(t.recompte, Variant::voradubtosos);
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
    comptar(t.recompte, Variant::vora);
    const Corregit<V> c = corregir<V>(fila(t, i), j, D2);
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

}  // namespace

}  // namespace morvask::model
