// The vector kernels of the fast sweep, written once over a set of vector
// operations V and compiled for each instruction set in a file of its own
// (escombrada_avx2.cpp, escombrada_avx512.cpp). Only those files include
// this header. See escombradarapida.h for why the results are exact.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/escombradarapida.h"
#include "model/escombrades.h"
#include "model/estat.h"

namespace {

// Room for one vector's lanes while the rare paths fix some of them (not on
// the stack, whose alignment the sanitizers' stack frames do not keep).
alignas(64) float carrils[16];
alignas(64) float carrilsx[16];

// X as exact doubles on the rows that the residuals read: row i lives in
// anell(i) from shortly before the residuals of row i - 1 until after those
// of row i + 1. The rows are converted from the float working copy, which
// still holds X as it stood before the sweep there, two rows ahead of the
// residuals (converting them just before they are read measured slower:
// the loads that straddle two of the fresh stores wait for them). Each row
// has room for the vectors that the conversion writes past column cols.
alignas(64) double Anell[4][AMPLE + 8];
inline double* anell(int i) { return Anell[i & 3] + DESPL; }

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
    D n = V::load(anell(i + 1) + j), s = V::load(anell(i - 1) + j);
    D e = V::load(anell(i) + j + 1), w = V::load(anell(i) + j - 1);
    D x4 = V::mul(V::load(anell(i) + j), V::set1(4.0));
    D fv = V::load(forcd(i) + j);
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

// How the points of a stretch of a row are certified: the float of the
// extended residual lies between the floats of two bounds that V::limits
// draws from the double residual and the certificate (escombrada_avx2.cpp,
// escombrada_avx512.cpp); finit is false when a value that the stretch
// reads is not finite. The values are per lane, so that the lanes of one
// block may differ.
template <class V>
struct Certificat {
    typename V::D z, crel, cabs;
    bool finit;
};

// c with the lanes in `quins` taken from v.
template <class V>
Certificat<V> barrejar(const Certificat<V>& c, const Certificat<V>& v, int quins) {
    Certificat<V> b = c;
    b.z = V::barreja(c.z, v.z, quins);
    b.crel = V::barreja(c.crel, v.crel, quins);
    b.cabs = V::barreja(c.cabs, v.cabs, quins);
    b.finit = c.finit && v.finit;
    return b;
}

// The double residuals of the N points from column j on.
template <class V>
__attribute__((always_inline)) inline typename V::D residusdobles(int i, int j, typename V::D D2) {
    typedef typename V::D D;
    D s1 = V::add(V::load(anell(i + 1) + j), V::load(anell(i - 1) + j));
    D s2 = V::add(s1, V::load(anell(i) + j + 1));
    D s3 = V::add(s2, V::load(anell(i) + j - 1));
    D t4 = V::fnmadd(V::set1(4.0), V::load(anell(i) + j), s3);  // s3 - 4x, 4x being exact
    return V::fnmadd(D2, V::load(forcd(i) + j), t4);        // t4 - d2 f, rounded once
}

// The residuals of the N points from column j on, certified; the caller
// stores them.
template <class V>
__attribute__((always_inline)) inline typename V::F residusbloc(int i, int j, double d2, typename V::D D2,
                                                                 const Certificat<V>& c) {
    typedef typename V::F F;
    F baix, dalt;
    V::limits(residusdobles<V>(i, j, D2), c.z, c.crel, c.cabs, baix, dalt);
    // Without finite values the bounds say nothing (NaN - inf and NaN + inf
    // give the same bits).
    if (__builtin_expect(!c.finit || V::differents(baix, dalt) != 0, 0)) return residusdubtosos<V>(i, j, d2);
    return baix;
}

// The same for the 2N points from column j on, into r, with one test for
// both blocks in the common case (finite values).
template <class V>
__attribute__((always_inline)) inline void residusparell(float* r, int i, int j, double d2, typename V::D D2,
                                                         const Certificat<V>& c) {
    typedef typename V::F F;
    F baix0, dalt0, baix1, dalt1;
    V::limits(residusdobles<V>(i, j, D2), c.z, c.crel, c.cabs, baix0, dalt0);
    V::limits(residusdobles<V>(i, j + V::N, D2), c.z, c.crel, c.cabs, baix1, dalt1);
    if (__builtin_expect(V::differents2(baix0, dalt0, baix1, dalt1), 0)) {
        if (V::differents(baix0, dalt0) != 0) baix0 = residusdubtosos<V>(i, j, d2);
        if (V::differents(baix1, dalt1) != 0) baix1 = residusdubtosos<V>(i, j + V::N, d2);
    }
    V::storef(r + j, baix0);
    V::storef(r + j + V::N, baix1);
}

// Residuals of row i, columns j0 to j1 (at least N of them), into resid,
// from anell.
// Columns j0 and j1 read the frame columns and take the certificate vora,
// the others interior.
template <class V>
void residusfila(int i, int j0, int j1, double d2, const Certificat<V>& vora, const Certificat<V>& interior) {
    typedef typename V::D D;
    typedef typename V::F F;
    const int N = V::N;
    const D D2 = V::set1(d2);
    float* r = resid[i];
    const bool un = j1 - j0 == N - 1;  // one block: both edges in it
    const int darrera = 1 << (N - 1);
    const Certificat<V> cprimer = barrejar(interior, vora, 1 | (un ? darrera : 0));
    const Certificat<V> cdarrer = barrejar(interior, vora, darrera | (un ? 1 : 0));
    F primer = residusbloc<V>(i, j0, d2, D2, cprimer);
    V::storef(r + j0, primer);
    int j = j0 + N;
    if (interior.finit)
#pragma GCC unroll 4
        for (; j + 2 * N - 1 <= j1 - 1; j += 2 * N) residusparell<V>(r, i, j, d2, D2, interior);
    for (; j + N - 1 <= j1 - 1; j += N) V::storef(r + j, residusbloc<V>(i, j, d2, D2, interior));
    // The last N columns; the ones already done get the same values again.
    int inici = j1 - N + 1;
    F darrer = residusbloc<V>(i, inici, d2, D2, cdarrer);
    V::storef(r + inici, darrer);
}

// The new values of the M points from column j on: X + resid / 4 with one
// rounding (a fused multiply-add), as the extended evaluation gives it.
// Where every value may be far below the float range (Fitats), no result
// can be infinite or NaN and none is looked at.
template <class V, bool Fitats>
__attribute__((always_inline)) inline typename V::G avancarbloc(int i, int j, int& nofinit) {
    typedef typename V::G G;
    const int M = V::M;
    const float* r = resid[i];
    G x = V::loadg(xf(i) + j);
    G nou = V::fmadd(V::loadg(r + j), V::set1g(0.25f), x);
    if (Fitats) return nou;
    int nofinits = V::nofinitsg(nou);
    if (__builtin_expect(nofinits != 0, 0)) {
        // Infinities and NaNs: the extended evaluation decides, NaN signs
        // included.
        nofinit = 1;
        V::storeg(carrils, nou);
        V::storeg(carrilsx, x);
        avancarnofinits(carrils, carrilsx, r + j, nofinits, M);
        nou = V::loadg(carrils);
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
__attribute__((always_inline)) inline void avancarfila(int i, int j0, int j1, uint32_t& maxim, uint32_t& minim,
                                                       typename V::G& suma) {
    typedef typename V::G G;
    typedef typename V::I I;
    const int M = V::M;
    const float* r = resid[i];
    // The last M columns first, from the old values, and stored last: the
    // columns that the main loop also does get the same values (and their
    // residuals are left out of the sum there).
    const int inici = j1 - M + 1;
    int nofinit = 0;
    G darrer = avancarbloc<V, Fitats>(i, inici, nofinit);
    I mx = V::maxbits(V::zeroi(), darrer);
    I mn = V::minbits(V::unsi(), darrer);
    int j = j0;
#pragma GCC unroll 4
    for (; j + M - 1 <= j1; j += M) {
        G nou = avancarbloc<V, Fitats>(i, j, nofinit);
        suma = V::addg(suma, V::absg(V::loadg(r + j)));
        V::storeg(xf(i) + j, nou);
        mx = V::maxbits(mx, nou);
        mn = V::minbits(mn, nou);
    }
    suma = V::addg(suma, V::absg(V::desdeg(V::loadg(r + inici), j - inici)));
    V::storeg(xf(i) + inici, darrer);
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
__attribute__((always_inline)) inline void avancar(int i, bool fitats, typename V::G& suma) {
    if (fitats) avancarfila<V, true>(i, 2, cols - 1, maxint[i], minint[i], suma);
    else avancarfila<V, false>(i, 2, cols - 1, maxint[i], minint[i], suma);
}

// The bounds of the rows for one sweep, worked out eight rows at a time
// without branches: cabs the absolute term of the margin, exactes whether
// the sums are exact, finit whether the values are finite (when not, the
// term says nothing).
struct Fites {
    double cabs[TAULA];
    int32_t exactes[TAULA], finit[TAULA];
};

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
// NaN when a forcing value is not finite), into rows i to i + 7 of f.
//
// The sums are exact in double (and in extended precision) when the
// values differ by at most 26 in their exponent fields: every value is a
// whole multiple of the unit in the last place of the smallest nonzero one,
// 2^(e - 150) for a float of exponent field e (1 for subnormals), and every
// partial sum, and s3 - 4x, lies below 8 times the largest, under
// 2^(E - 123) for its field E; so with E - e <= 26 each is at most 2^53
// units. The double residual is then the exact one rounded once, and the
// extended one errs only by the roundings of the product d2 forc and of the
// last difference (MARGE_RESIDU, MARGE_PRODUCTE and V::limits).
//
// Otherwise the bound is MARGE times one of every intermediate magnitude:
// with M the largest |X| and P the largest |d2 forc|, the sums reach 2M,
// 3M, 4M and 8M, the product P, the residual 8M + P: 25M + 2P in all, and
// 26M + 3P leaves room for the roundings. Where the bounds are directed,
// MARGE_DIRIGIDA (26M + 2P) is enough.
template <class V>
__attribute__((always_inline)) inline void fita(Enters mx, Enters mn, const Doubles& P, Fites& f, int i) {
    Enters E = mx >> 23, e = (mn + 1u) >> 23;  // e 0 when all are zero
    E = E > 1u ? E : 1u;
    e = e > 1u ? e : 1u;
    const Signes finit = (mx < 0x7f800000u) & V::signes(P < HUGE_VAL);
    const Signes exactes = (E <= e + 26u) & finit;
    Doubles M;
    V::dobles((Floats)mx, M);
    const Doubles general = V::DIRIGIDA ? (26.0 * M + 2.0 * P) * MARGE_DIRIGIDA : (26.0 * M + 3.0 * P) * MARGE;
    const Doubles exacta = P * MARGE_PRODUCTE + (V::DIRIGIDA ? DBL_MIN : 0.0);
    Doubles cabs;
    V::tria(exactes, exacta, general, cabs);
    std::memcpy(f.cabs + i, &cabs, sizeof cabs);
    std::memcpy(f.exactes + i, &exactes, sizeof exactes);
    std::memcpy(f.finit + i, &finit, sizeof finit);
}

// The bounds of every row's interior columns and of its first and last
// ones, which also read the frame, from what the previous sweep left in
// the tables; fitats[i] whether no new value of row i can be infinite or
// NaN: its values and its residuals, below 8M + P, lie far inside the
// float range.
template <class V>
__attribute__((always_inline)) inline void fites(double d2, Fites& interiors, Fites& vores, int32_t* fitats) {
    for (int i = 2; i <= files - 1; i += 8) {
        Enters a = vuit(maxint + i - 1), b = vuit(maxint + i), c = vuit(maxint + i + 1);
        Enters mx = a > b ? a : b;
        mx = mx > c ? mx : c;
        a = vuit(minint + i - 1), b = vuit(minint + i), c = vuit(minint + i + 1);
        Enters mn = a < b ? a : b;
        mn = mn < c ? mn : c;
        // (d2 |forc| cannot overflow: it stays below 1e116.)
        Doubles P;
        V::dobles((Floats)vuit(maxforc + i), P);
        P = d2 * P;
        fita<V>(mx, mn, P, interiors, i);
        const Enters marc = vuit(maxmarc + i), minmarc8 = vuit(minmarc + i);
        mx = mx > marc ? mx : marc;
        fita<V>(mx, mn < minmarc8 ? mn : minmarc8, P, vores, i);
        const Signes fitat = (mx < 0x7cf0bdc2u) & V::signes(P < 1e37);  // 1e37f
        std::memcpy(fitats + i, &fitat, sizeof fitat);
    }
}

// Row i of the float working copy, columns 1 to cols, into anell(i) as
// exact doubles: column 1 alone, the others a vector at a time from the
// 64-byte line where column 2 starts.
template <class V>
__attribute__((always_inline)) inline void convertir(int i) {
    double* a = anell(i);
    const float* x = xf(i);
    a[1] = x[1];
#pragma GCC unroll 4
    for (int j = 2; j <= cols; j += V::N) V::store(a + j, V::loadfd(x + j));
}

// The certificate of a stretch with the bounds of row i of f (see
// V::limits).
template <class V>
Certificat<V> certificat(const Fites& f, int i) {
    Certificat<V> c;
    c.finit = f.finit[i] != 0;
    c.cabs = V::set1(f.cabs[i]);
    if (V::DIRIGIDA) {
        c.z = c.crel = V::zero();
    } else {
        const bool exactes = f.exactes[i] != 0;
        c.z = V::set1(exactes ? 0.0 : std::numeric_limits<double>::quiet_NaN());
        c.crel = V::set1(exactes ? MARGE_RESIDU : 0.0);
    }
    return c;
}

// A whole sweep of rows at least M columns wide; returns the sum of the
// magnitudes of the residuals. Each row's residuals come from X as it stood
// before the sweep: a row may be advanced once the row after it has its
// residuals, since no later residual reads it, and its new extremes then
// serve the next sweep. It is advanced one row later still, which measured
// a few per cent faster (its residuals, read back sixteen at a time, were
// stored eight at a time a little longer before). The residuals of row i
// read the interior columns of rows i - 1 to i + 1 and, in its first and
// last block, the frame columns of row i, from anell; row i + 2 is
// converted into it first, long before row i + 2 is advanced. (The loops
// along a row are unrolled four times: on rows of a few dozen columns their
// control cost a few per cent.)
template <class V>
double escombradafiles(double d2) {
    typename V::G suma = V::zerog();
    recompte.files += files - 2;
    // The bounds of every row first: they read only what the previous
    // sweep left in the tables.
    static Fites interiors, vores;
    static int32_t fitat[TAULA];
    fites<V>(d2, interiors, vores, fitat);
    for (int i = 1; i <= 3; i++) convertir<V>(i);
    for (int i = 2; i <= files - 1; i++) {
        if (i + 2 <= files) convertir<V>(i + 2);
        recompte.exactes += interiors.exactes[i] != 0;
        residusfila<V>(i, 2, cols - 1, d2, certificat<V>(vores, i), certificat<V>(interiors, i));
        if (i >= 4) avancar<V>(i - 2, fitat[i - 2] != 0, suma);
    }
    if (files >= 4) avancar<V>(files - 2, fitat[files - 2] != 0, suma);
    avancar<V>(files - 1, fitat[files - 1] != 0, suma);
    return sumacarrils<V>(suma);
}

}  // namespace
