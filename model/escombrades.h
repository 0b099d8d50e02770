// What the fast sweep shares with its vector kernels: the row kernels for
// each instruction set (they exist only in builds with the vector path)
// and their working state.
#pragma once

#include <cstdint>

#include "model/estat.h"

// Exact double copies of X and forc, laid out so that column 2 of every
// row starts a 64-byte line: xd(i)[j] is X[i][j].
const int DESPL = 6;
const int AMPLE = MIDA + 8;  // 208 doubles, a whole number of lines
extern double Xd[MIDA][AMPLE];
extern double forcd[MIDA][AMPLE];
inline double* xd(int i) { return Xd[i] + DESPL; }
inline double* fd(int i) { return forcd[i] + DESPL; }
extern uint32_t maxfila[MIDA];    // bits of the largest |X| on each row, frame included
extern uint32_t maxmarc[MIDA];    // the same over the row's two frame columns

// The extended evaluations, compiled outside these files: v[k] for the
// lanes k set in `quins`.
void residusestesos(float* v, int i, int j, int quins, int n);
void avancarnofinits(float* v, const float* x, const float* r, int quins, int n);

// 3 * 2^-53: the distance between the double and the extended residual,
// relative to a bound of the sum of the intermediate magnitudes, with room
// for the rounding of the two bounds.
const double MARGE = 3.0 / 9007199254740992.0;


double residusavx2(int i, int j0, int j1, double d2, double ecota);
uint32_t avancaravx2(int i, int j0, int j1);
double residusavx512(int i, int j0, int j1, double d2, double ecota);
uint32_t avancaravx512(int i, int j0, int j1);
