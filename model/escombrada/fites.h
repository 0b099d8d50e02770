// The row bounds of the vector kernels: what the previous sweep left in
// the tables (the extremes of each row's magnitudes) turned into each
// row's certificate, eight rows at a time without branches, and what the
// grid spacing lets the tie rule do. Why they are exact: marges.h, 2, 3
// and 8.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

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
    // (The builtins here and in bitssignificatius, not numeric_limits and
    // std::isfinite: a build that does not inline those emits them as shared
    // functions, and the one copy that the linker keeps for the whole
    // program may be this file's, in the kernel's instructions.)
    c.z = V::set1(exactes ? 0.0 : __builtin_nan(""));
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
    if (!__builtin_isfinite(v)) return 64;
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

}  // namespace

}  // namespace morvask::model
