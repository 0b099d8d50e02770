// The output data file: one record of files x cols little-endian 32-bit
// floats per time level, row by row, with no header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/graella.h"
#include "io/espai.h"

namespace morvask::io {

// The value written for a height: truncated toward zero to a whole number
// (NaN, infinities and out-of-range values give -2147483648).
float valorsortida(float z);

// Appends the 4 bytes of one height's value. Returns false when the write
// failed.
bool escriurevalor(FILE* dades, float z);

// Appends one whole record of F. Returns false when a write failed.
bool escriureregistre(FILE* dades, const GridField& F, int files, int cols);

// The bytes of one whole record of F, files x cols x 4 of them, into
// `bytes` (which has room for them).
void bytesregistre(const GridField& F, int files, int cols, unsigned char* bytes);

// The 4 bytes of a float as the data file holds them, and back.
void bytesfloat(float v, unsigned char b[4]);
float floatbytes(const unsigned char b[4]);

// Record `r` (from 0) of a data file held whole in `dades`; empty when it
// does not hold that record whole.
std::vector<float> llegirregistre(const std::string& dades, int files, int cols, long r);

// The same read from an open data file, one record and no more.
std::vector<float> llegirregistre(FILE* dades, int files, int cols, long r);

}  // namespace morvask::io
