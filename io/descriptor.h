// In-place patch of the grid descriptor: from the ninth byte of its fourth
// line on, the x axis, the y axis and the fixed rest of the entry.
#pragma once

#include <cstdio>
#include <string>

// The two texts of the patch, with their line feeds as LF.
std::string text1(int cols, float x1, float dx);
std::string text2(int files, float y1, float dy);

// Offset of the fourth line (bytes in the first three lines), read from the
// start of the stream; -1 when the stream has fewer than four line feeds.
long iniciquartalinia(FILE* ctl);

// Patches the descriptor stream. Returns false, having written nothing,
// when the template has fewer than four line feeds, and false when a write
// failed.
bool pegardescriptor(FILE* ctl, int cols, int files, float hdr2, float hdr3, float hdr5,
                     float hdr6);
