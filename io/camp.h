// Reader of the input field file: six header values, then files x cols
// heights row by row, numbers separated by white space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/graella.h"

// Outcome of reading a run of numbers: how many were read, and whether the
// first one that failed was missing (end of file) or not a number.
struct Lectura {
    int llegits;
    bool final;
};

// Reads one number with "%f\n". Returns false when none could be read.
bool llegirnombre(FILE* in, float* v, bool* final = nullptr);

// Reads header values 1 to 6 into hdr[1] to hdr[6] and sets cols and files
// from values 1 and 4.
Lectura llegircapcalera(FILE* in, float* hdr, int32_t& cols, int32_t& files);

// Tries to read n numbers from the current position and goes back to it.
Lectura comprovarvalors(FILE* in, int n);

// Checks the header and every height from the current position, so that
// a run that cannot start says so before anything is written to the
// descriptor or asked of the user. On success the header is in hdr, cols
// and files, and the stream stands at the first height; otherwise a
// message naming morvask.txt and the problem is put in `missatge`.
bool comprovarentrada(FILE* entrada, float* hdr, int32_t& cols, int32_t& files, char* missatge,
                      size_t mida);

// Removes upward spikes: buf[k] becomes buf[k - 1] when it lies more than
// 1000 m above it. buf is numbered from 1.
void despuntar(float* buf, int n);

// Room for the heights of the largest grid, numbered from 1.
const int MIDABUF = MAXPUNTS * MAXPUNTS + 1;

// Reads the heights into buf, despikes them and fills rows 1 to files,
// columns 1 to cols of geopot.
void llegircamp(FILE* in, int files, int cols, float* buf, GridField& geopot);
