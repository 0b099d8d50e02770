// The fast relaxation sweep: the same residuals, the same new values of X
// and the same convergence decision as the straightforward sweep, bit for
// bit, computed mostly in double precision in AVX2 or AVX-512 lanes. Where
// the build or the processor has neither, and on grids narrower than a
// vector, it is the straightforward sweep itself: one point at a time,
// double arithmetic with its certificate is no faster than the extended
// evaluation.
//
// Why it is exact:
// - The residual chains six operations on floats. Where the values that a
//   residual reads lie within 26 binary orders of each other, its four sums
//   and 4x are exact in double and in extended precision alike (see
//   certificat in escombrada_vector.h): the double residual is the exact
//   one rounded once, the extended one differs from the exact one only by
//   the roundings of d2 forc and of the last difference, at most
//   2^-64 (|r| + |d2 forc|). Rows track their largest and smallest nonzero
//   magnitudes (or a smaller one: zeros may count), apart for the frame
//   columns, whose values copied from the forcing are often far smaller,
//   so the test costs nothing per point. A row where a new value is not
//   finite counts as such, whatever its tracked maximum.
//   Elsewhere every operation errs by at most 2^-53 of its result in
//   double and 2^-64 in extended precision, and the errors add up along
//   the chain without amplification, so the two results differ by at most
//   (2^-53 + 2^-64) K, K the sum of the intermediate magnitudes, which
//   26M + 3P bounds for a row (M the largest |X|, P the largest
//   |d2 forc|). A point is settled when the two ends of its margin round
//   to the same float: the extended result, lying between them, rounds to
//   it too. On AVX-512 the two ends are rounded down and up, which puts
//   them at least a unit of the residual away from it (see Avx512::limits
//   for what the margin must cover then); on AVX2 a term 4 2^-53 |r|
//   covers the residual's last rounding. Where a block is not settled,
//   the rounding errors of its four sums are recovered exactly (two-sum)
//   and added back: what is left is the last rounding, the small rounding
//   of that correction and the extended evaluation's own error, at most
//   2^-64 K (margins in escombrades.h). Where neither settles it, or a
//   value is not finite, the point takes the extended evaluation. Double
//   never overflows or underflows here: products of floats stay within
//   1e-135 and 1e116. The double values that the residuals read are the
//   floats of X converted exactly, a few rows at a time, before the sweep
//   changes them.
// - The new value X + resid / 4 is one operation on two floats: a fused
//   multiply-add rounds the exact value once, and the extended evaluation
//   (64-bit rounding, then 24-bit) gives the same correctly rounded float.
//   Non-finite results are recomputed in extended precision, which also
//   settles NaN signs; rows whose values and residuals lie far inside the
//   float range cannot have any and skip the check.
// - The sum of absolute residuals is accumulated in double and in float
//   lanes, in any order. The float sum in column order differs from the
//   exact sum by at most n 2^-24 of it (n points), the lane sums by far
//   less; only when the computed sum lies within 2 n 2^-24 of 0.001 is the
//   float sum formed, in its order. A NaN residual makes both sums NaN.
#pragma once

#include <cstdint>

// The paths of the sweep. The program takes the best one that the build
// and the processor have; tests and benchmarks may choose another one
// that they have (triarcami returns false when they do not).
enum class Cami { portable, avx2, avx512 };
Cami camiescombrada();
bool triarcami(Cami c);

// Makes the working copy of X and the row tables that the sweeps read;
// call it whenever X or forc has been changed other than by the sweeps
// themselves (relaxacio does, at the start of every solve).
void prepararescombrades();

// One sweep. Returns whether the float sum of absolute residuals is above
// 0.001, as the straightforward sweep's sum would be. The residuals are in
// resid at once; the new values of X may stay in a working copy until
// tancarescombrades.
bool escombradarapida();

// Brings X up to date after fast sweeps (the end of a solve).
void tancarescombrades();

// The float sum of the absolute residuals in resid, in column order.
float sumaresidus();

// How often each fallback ran, for tests and benchmarks.
struct Recompte {
    int64_t punts;      // residuals computed
    int64_t files;      // rows swept by a vector kernel
    int64_t exactes;    // of them, rows whose sums were exact away from the frame
    int64_t blocs;      // vector blocks that the row's bound did not settle
    int64_t residus;    // residuals taken from the extended evaluation
    int64_t valors;     // new values of X recomputed in extended precision
    int64_t sumes;      // sums formed in float because the decision was close
};
extern Recompte recompte;
