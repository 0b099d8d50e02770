// Reader of the input field file: six header values, then files x cols
// heights row by row, numbers separated by white space. The file is read
// once, when it is checked; the run uses those values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/graella.h"
#include "io/espai.h"

namespace morvask::io {

// Outcome of reading a run of numbers: how many were read, and whether the
// first one that failed was missing (end of file) or not a number; `text`
// is that token as it stands in the file.
struct LecturaNombres {
    int llegits;
    bool final;
    std::string text;
};

// Whether a token is a decimal number: an optional sign, digits with an
// optional point (or a point and digits), an optional exponent. Names such
// as "nan" or "inf", hexadecimal numbers and cut exponents ("73e") are not.
bool esdecimal(const std::string& token);

// Reads the next token (skipping white space) and converts it. Returns
// false when the input ends (`final`) or the token is not a decimal number;
// `text` gets the token.
bool llegirnombre(FILE* in, float* v, bool* final = nullptr, std::string* text = nullptr);

// Reads header values 1 to 6 into m.hdr and sets m.cols and m.files from
// values 1 and 4; `textos[k]`, when given, the token of value k.
LecturaNombres llegircapcalera(FILE* in, Malla& m, std::string* textos = nullptr);

// Removes upward spikes: buf[k] becomes buf[k - 1] when it lies more than
// 1000 m above it. buf is numbered from 1.
void despuntar(float* buf, int n);

// Reads n heights into buf[1] to buf[n] and despikes them; stops at the
// first value that is missing or not a number.
LecturaNombres llegircamp(FILE* in, int n, float* buf);

// Room for the heights of the largest grid, numbered from 1.
const int MIDABUF = MAXPUNTS * MAXPUNTS + 1;

// Reads and checks the whole input: the header, a grid that fits and a
// latitude step that is not zero, then every height into buf, despiked.
// So a run that cannot start says so before anything is written to the
// descriptor or asked of the user. Otherwise a message naming morvask.txt
// and the problem is put in `missatge`.
bool llegirentrada(FILE* entrada, Malla& m, float* buf, char* missatge, size_t mida);

// Rows 1 to files, columns 1 to cols of geopot from the heights as read,
// row by row from alcades[0] (buf + 1 of the reader's buffer).
void omplircamp(const float* alcades, const Malla& m, GridField& geopot);

}  // namespace morvask::io
