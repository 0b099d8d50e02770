// Why the fast sweep gives the straightforward sweep's numbers bit for bit,
// and the margins that the argument needs. This is the one statement of
// the argument: the kernels (formula.h, nucli.h and the files it includes,
// avx2.cpp, avx512.cpp), the sweep
// (rapida.cpp) and the plain double sweep (doble.cpp) point here, and a
// change to any margin or to the formulas in residu.h starts here.
//
// Notation. A residual is r = ((((n + s) + e) + w) - 4x) - d2 f (residu.h),
// with d2 = d d, exact in double (a float squared has at most 48 bits).
// Its partial results are s1 = n + s, s2 = s1 + e, s3 = s2 + w,
// t4 = s3 - 4x and the product d2 f; K is the sum of their magnitudes and
// |r|. On a row, M is the largest |X| that the row's residuals read and P
// the largest |d2 forc|; then |s1| <= 2M, |s2| <= 3M, |s3| <= 4M,
// |t4| <= 8M, |r| <= 8M + P, so K <= 25M + 2P. The program's residual is
// the extended evaluation (64-bit significand, round to nearest) rounded
// to float; call the extended value R and the exact value r*.
//
// 1. Settling a residual. A kernel computes a double residual rr and two
//    double bounds lo <= R <= hi. Rounding to float is monotonic, so where
//    lo and hi round to the same float, R rounds to it too: that float is
//    the program's residual. Otherwise the block takes the corrected
//    evaluation (4), and a lane that even that does not settle takes the
//    extended evaluation itself. Double never overflows or underflows
//    here: products of floats stay within 1e-135 and 1e116, and rows whose
//    values are not finite (6) go to the extended evaluation.
//
// 2. Rows whose sums are exact. Let e be the exponent field of the
//    smallest nonzero magnitude that a residual reads (1 for subnormals)
//    and E that of the largest. Every value read is a whole multiple of
//    the unit 2^(e - 150), and every partial sum and t4 lies below 8 times
//    the largest value, under 2^(E - 123). Where E <= e + 26
//    (EXPONENTS_EXACTES), each is at most 2^53 units: s1, s2, s3 and t4
//    are exact in double and in extended precision alike. The kernel forms rr = t4 - d2 f with one
//    fused rounding, so |rr - r*| <= 2^-53 |r*|, while R errs only by the
//    roundings of d2 f and of the last difference:
//        |R - r*| <= 2^-64 (|r*| + |d2 f|).
//    The kernels' bounds, rounded to nearest: lo, hi = rr -/+ c with
//        c = MARGE_RESIDU |rr| + MARGE_PRODUCTE P,
//    and 0x1p-51 |rr| + 0x1p-62 P >= (2^-53 + 2^-64) |r*| + 2^-64 P
//    + 2^-53 (|rr| + c), which covers |rr - R| and the roundings of rr - c
//    and rr + c.
//
// 3. Rows whose sums may be inexact. Each double operation errs by at most
//    2^-53 of its result, each extended one by 2^-64, and the errors add
//    along the chain without amplification (sums, and products by the
//    exact constants 4 and d2), so
//        |rr - R| <= 2^-53 (2M + 3M + 4M + 8M) + 2^-53 (8M + P)
//                    + 2^-64 (25M + 2P)
//    (the four sums, the last rounding of rr, the extended evaluation).
//    The kernels' bounds, rounded to nearest: c = MARGE (26M + 3P), and
//        0x3p-53 (26M + 3P) >= 2^-53 (25M + P) + 2^-64 (25M + 2P)
//                              + 2^-53 (8M + P + c),
//    which covers |rr - R| and the roundings of rr -/+ c.
//    With a zero margin, two of the differential tests fail.
//
// 4. The corrected evaluation of a block that its row's bound did not
//    settle. The rounding errors of the four sums are recovered exactly
//    (two-sum; t4 formed as s3 - 4x here) and added back to rr: rc = rr +
//    err. What is left is the last rounding of rr and of rc and the
//    rounding of the sum of the errors: rc errs by at most
//    2 2^-53 |rc| + 4 2^-53 |err|, R by at most 2^-64 K; with the
//    roundings of the bounds (to nearest),
//        c = MARGE_CORREGIT |rc| + MARGE_ERRORS |err| + MARGE_ESTES K,
//        0x1p-51 |rc| + 0x5p-53 |err| + 0x1p-63 K covers them.
//    Where the four errors are zero, rc stays rr (adding a zero could turn
//    its -0 into +0).
//
// 5. The new value X + resid / 4 is one operation on two floats (r / 4
//    is exact in either evaluation): a fused multiply-add rounds the exact
//    value once, and the extended evaluation rounds it to 64 bits and then
//    to 24. For a sum of two floats a first rounding to at least
//    2 * 24 + 1 bits cannot move a value across a float midpoint, so both
//    give the same correctly rounded float. Non-finite results are
//    recomputed in extended precision, which also settles NaN signs; rows
//    whose values and residuals lie below 1e37 (8M + P < 1e37) cannot have
//    any and skip the check.
//
// 6. Rows whose values are not finite. A row's maximum is 0x7f800000 or
//    more when a value is infinite or NaN, and a row where the update met
//    a value that is not finite stores 0xffffffff as its maximum (the
//    AVX-512 maximum passes NaNs over); such rows, and rows whose forcing
//    is not finite, take the corrected evaluation for every block, and
//    its lanes whose K is not finite take the extended evaluation.
//
// 7. The convergence decision. The straightforward sweep sums |resid| in
//    float in column order. The fast one sums in double and in float
//    lanes, in any order; the float sum in column order differs from the
//    exact sum by at most n 2^-24 of it (n points), the lane sums by far
//    less, so only where the computed sum lies within a factor
//    1 + 2n 2^-24 of 0.001 is the float sum formed in its order. A NaN
//    residual makes both sums NaN.
//
// 8. Ties: rows whose sums are exact, with d2 of at most BITS_EMPAT
//    significant bits (every real grid: d = 111200 m times twice a
//    latitude step of 0.25, 0.4, 1 or 2.5 degrees is a whole number, and
//    d2 = 483025 2^12 has 19 bits for 0.4 degrees). Then d2 f has at most
//    40 + 24 = 64 bits and is exact in extended precision, t4 is exact
//    (2), and so R is r* rounded once to 64 bits, while rr is r* rounded
//    once to 53 bits (fused). A float midpoint (halfway between two
//    floats, or between the largest float and 2^128) has 25 significant
//    bits and is a double and an extended value alike. Rounding to nearest
//    is monotonic and keeps representable values, so neither rounding of
//    r* passes a midpoint: where r* lies strictly between two neighbouring
//    midpoints, so do or on them do R and rr, and where rr is not on a
//    midpoint, R is not either (R on a midpoint m means r* within half a
//    64-bit unit of m, and m is a double, so rr = m). So wherever rr is
//    not a midpoint, R and rr lie strictly between the same two midpoints
//    and round to the same float: the float of rr is the program's
//    residual, with no margin at all for the rounding error.
//    The kernels need only tell the midpoints: bounds rr -/+ c with
//        c = MARGE_EMPAT |rr|, rounded to nearest,
//    lie on the two sides of rr, one or two doubles away (|rr| 2^-52 is
//    one to two units of rr), so on a midpoint their floats differ, and
//    where they agree rr lies between them, off every midpoint.
//    The kernels form these bounds as the products rr (1 - MARGE_EMPAT)
//    and rr (1 + MARGE_EMPAT) (both factors are doubles): each rounds once
//    the exact value rr -/+ |rr| MARGE_EMPAT, in one order or the other by
//    the sign of rr, so they are the same two doubles (|rr| MARGE_EMPAT is
//    exact: |rr| is 0 or above 1e-135). At rr = 0 both are rr, with no
//    margin, and rr is taken: zero is no midpoint, and rr = 0 (no
//    underflow) means r* = 0 = R, the zero of the same exact operations
//    in either evaluation (the sums and t4 exact, d2 f exact in either),
//    so with the same sign.
//    A lane whose bounds differ is decided thus where d2 has at most
//    BITS_BESSONS bits: d2 f has at most 29 + 24 = 53 bits and is exact in
//    double, so r* = t4 - d2 f is a difference of two doubles and its
//    rounding error is exactly the two-sum error of rr. Where that error
//    is zero, rr = r* = R, and the float of rr, rounded to even if it is a
//    genuine tie, is the float of R, which the extended evaluation rounds
//    in the same way. Where it is not zero, or d2 has more bits, R may be
//    a midpoint while r* is not (the extended double rounding) and the
//    extended evaluation decides.
//    Either test may come first, as each lane's outcome is the same: the
//    bounds, with the exactness of rr for the lanes they leave doubtful,
//    or the exactness of rr, with the bounds for the lanes where rr is
//    inexact (each band takes the order that met fewer fallbacks lately).
//    A block of such rows that the bounds leave doubtful skips the
//    corrected evaluation (4): there its errors are zero, rc = rr, and its
//    margin MARGE_CORREGIT |rr| + ... is wider than MARGE_EMPAT |rr|, so it
//    would settle no lane that the bounds did not.
//    Exactness without the two-sum, where the row's sums are exact and d2
//    has at most BITS_BESSONS bits: every value that the row's residuals
//    read is a whole multiple of 2^(e - 150) (2), and d2 = D 2^kd2 with D
//    odd, so d2 f is a whole multiple of 2^(kd2 + ef - 150), ef the
//    exponent field (1 for subnormals) of the row's smallest nonzero
//    |forc|. So is r* = t4 - d2 f, for the smaller unit U of the two, and
//    where |r*| < 2^53 U it is a double. The limit L = 2^53 U is a power of
//    two, so rounding keeps |rr| >= L wherever |r*| >= L: |rr| < L means
//    |r*| < L and rr = r* = R. Blocks with a lane at or above L take the
//    two-sum test. (Late in a solve the residuals are small and nearly
//    every block passes: on the 0.4-degree grid 6 pairs of blocks in a
//    million did not.)
//    A row's first and last blocks read the frame columns, which the solve
//    does not change and whose magnitudes soon differ from the interior's,
//    so that their lanes next to the frame seldom have exact sums while
//    the others do. There every lane takes the corrected evaluation (4)
//    with no branch: the frame's lanes with its margin, the others, whose
//    errors are zero and rc = rr, with the margin MARGE_EMPAT |rr| and the
//    exactness of rr, both tests at once. Where a lane's bounds agree, rc
//    lies between them and its float is theirs; where rr is exact it is
//    the float of R as above. Either way the float of rc is the residual,
//    and the lanes that neither test settles, or whose K is not finite,
//    take the extended evaluation.
//
// 9. The plain double sweep (doble.cpp), for builds whose extended type is
//    the software one. Sections 1 to 3 and 5 need nothing of x86: only
//    double and float operations that are IEEE binary64 and binary32,
//    each rounded once to nearest in its own format (FLT_EVAL_METHOD 0:
//    x86-64 and 64-bit ARM, every target the program supports; the path
//    is not offered elsewhere), a correctly rounded std::fma (the
//    instruction, or the C library where there is none), and no other
//    fused operation (-ffp-contract=off). Per row, M is the largest |X| of
//    rows i - 1 to i + 1 over all their columns and the exponent test of
//    2 runs over the same values: a superset of what the row reads, which
//    only widens the margins or fails the test. P is d2 times the row's
//    largest |forc|, rounded once; that rounding and those of forming c
//    take less than 2^-50 of c, and every inequality of 2 and 3 holds
//    with at least a factor 1.5 to spare. rr = fma(-d2, f, t4) after the
//    sums in the order of residu.h; exact rows take c = MARGE_RESIDU |rr|
//    + MARGE_PRODUCTE P, the others c = MARGE (26M + 3P), and bounds
//    rr -/+ c rounded to nearest. Where both bounds are finite and their
//    floats have the same bits, that float is the residual (1); elsewhere
//    the extended evaluation. A value or forcing that is not finite makes
//    M or P, and so the row's bounds, infinite or NaN (the bits of a NaN
//    magnitude lie above those of infinity), which sends the row the long
//    way as 6 does. c is zero only where the row reads zeros only, or on
//    an exact row where P and rr are zero: there d2 f is a zero and every
//    operation of both evaluations is exact, on the same operands in the
//    same order, so both give the same zero. There is no tie rule (8):
//    midpoints take the extended evaluation. The new values are 5 (a
//    float fused multiply-add). The sum is the straightforward sweep's own
//    float sum in column order, each step a sum of two floats in double
//    rounded to float, which by the argument of 5 is the float that
//    acumular gives: the same sum, so no margin (7) is needed.
#pragma once

#include "model/espai.h"

namespace morvask::model {

// Rows with inexact sums: c = MARGE (26M + 3P).
const double MARGE = 0x3p-53;
// Rows with exact sums: c = MARGE_RESIDU |rr| + MARGE_PRODUCTE P.
const double MARGE_RESIDU = 0x1p-51;
const double MARGE_PRODUCTE = 0x1p-62;
// The corrected evaluation: c = MARGE_CORREGIT |rc| + MARGE_ERRORS |err| +
// MARGE_ESTES K.
const double MARGE_CORREGIT = 0x1p-51;
const double MARGE_ERRORS = 0x5p-53;
const double MARGE_ESTES = 0x1p-63;
// The widest spread of exponent fields for which the sums are exact.
const unsigned EXPONENTS_EXACTES = 26;
// Ties (8): d2 of at most BITS_EMPAT
// bits lets the exact rows take the margin c = MARGE_EMPAT |rr|; d2 of at
// most BITS_BESSONS bits lets an exact double residual decide a midpoint.
const double MARGE_EMPAT = 0x1p-52;
const int BITS_EMPAT = 40;
const int BITS_BESSONS = 29;

}  // namespace morvask::model
