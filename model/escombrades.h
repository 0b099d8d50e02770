// What the fast sweep shares with its vector kernels: the row kernels for
// each instruction set (they exist only in builds with the vector path)
// and their working state.
#pragma once

#include <cstdint>

#include "model/estat.h"

// The working copies while the vector kernels sweep, laid out so that
// column 2 of every row starts a 64-byte line: xf(i)[j] is X[i][j] itself,
// which the new values are worked out from and written to, and
// forcd(i)[j] is forc[i][j] as an exact double. X itself is brought up to
// date when the sweeps end (tancarescombrades). The residuals read X as
// exact doubles from a few rows converted just before they are needed (see
// escombrada_vector.h), so that the sweep does not store a double copy of
// every new value.
const int DESPL = 6;
const int AMPLE = MIDA + 8;  // 208 doubles, a whole number of lines
const int DESPLF = 14;
const int AMPLEF = MIDA + 24;  // 224 floats, the same
extern float Xf[MIDA][AMPLEF];
extern double Forcd[MIDA][AMPLE];
// (static: each file compiled for its own instruction set keeps its copy)
static inline float* xf(int i) { return Xf[i] + DESPLF; }
static inline double* forcd(int i) { return Forcd[i] + DESPL; }
// (Room for the bounds to read eight rows at a time past the last one.)
const int TAULA = MIDA + 8;
// Bits of the largest |X| on each row, over its interior columns and over
// its two frame columns, and bits of the largest |forc| on it.
extern uint32_t maxint[TAULA];
extern uint32_t maxmarc[TAULA];
extern uint32_t maxforc[TAULA];
// Bits of the smallest nonzero |X|, or of a smaller magnitude, less one,
// over the same columns: the subtraction wraps, so that a row of zeros may
// give 0xffffffff. (The AVX-512 kernel counts zeros among the magnitudes,
// which only makes the bound smaller, and then stores 0 for them.)
extern uint32_t minint[TAULA];
extern uint32_t minmarc[TAULA];

// The extended evaluations, compiled outside these files: v[k] for the
// lanes k set in `quins` (the residuals from the working copy).
void residusestesos(float* v, int i, int j, int quins, int n);
void avancarnofinits(float* v, const float* x, const float* r, int quins, int n);

// 3 * 2^-53: the distance between the double and the extended residual,
// relative to a bound of the sum of the intermediate magnitudes, with room
// for the rounding of the two bounds.
const double MARGE = 3.0 / 9007199254740992.0;

// 2^-53: the same where the two bounds are rounded down and up (see
// Avx512::limits), relative to 26M + 2P (M the largest |X|, P the largest
// |d2 forc|). The four sums err by at most 2^-53 (2M + 3M + 4M + 8M), the
// extended evaluation by at most 2^-64 (25M + 2P), and the last rounding
// of the double residual by half a unit, at most 2^-53 (8M + P): 25M + P
// units of 2^-53 and a little more in all. (The rounding of the bounds
// needs no room: the lower one is rounded down, the upper one up.)
const double MARGE_DIRIGIDA = 1.0 / 9007199254740992.0;

// The same distance for a residual rc corrected by the exact errors err of
// its sums: rc errs by at most 2 2^-53 |rc| + 4 2^-53 |err| (the last
// rounding, the rounding of the correction), the extended evaluation by at
// most 2^-64 K; with the roundings of the bounds, 4 2^-53 |rc| +
// 5 2^-53 |err| + 2 2^-64 K.
const double MARGE_CORREGIT = 4.0 / 9007199254740992.0;
const double MARGE_ERRORS = 5.0 / 9007199254740992.0;
const double MARGE_ESTES = 2.0 / 18446744073709551616.0;

// Where the sums are exact (see certificat), the double residual is
// the exact one rounded once, and the extended one errs only by the
// roundings of the product d2 forc and of the last difference: the two
// differ by at most (2^-53 + 2^-64) |r| + 2^-64 |d2 forc|, which
// 4 2^-53 |r| + 4 2^-64 P covers with the roundings of the bounds
// (P the largest |d2 forc| on the row). With directed bounds (see
// Avx512::limits) 4 2^-64 P alone is enough: the extended residual lies
// within 2^-64 (P + |r|) of the exact one, which is at most half of it
// where |r| is below P, and far less than half a unit of r elsewhere.
const double MARGE_RESIDU = 4.0 / 9007199254740992.0;
const double MARGE_PRODUCTE = 4.0 / 18446744073709551616.0;

// A whole sweep by a vector kernel, for rows at least 8 (AVX2) or 16
// (AVX-512) columns wide; returns the sum of the residuals' magnitudes.
double escombradaavx2();
double escombradaavx512();
