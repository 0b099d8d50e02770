// The sine of a float angle as a double, the same bits on every machine.
//
// C libraries differ in the last bit of sin for some arguments; this one
// is evaluated in double-double arithmetic with IEEE double operations
// only, so that any compiler and library give the same result.
// sinus_arrodonit is the correctly rounded sine for every float in
// [-1.6, 1.6] (all latitudes, in radians), and within a few units in the
// last place beyond. sinus, the model's, is the same except at the floats
// of base/sinus_libc.inc, where the x86-64 C library's sin rounds the other
// way and which keep that value, so that the program's numbers stay those
// it has always given there. tests/comprovasinus.cpp checks both, float by
// float, and writes that list. NaN passes through quiet, and an infinity
// gives the negative default NaN, as in that library.
#pragma once

namespace morvask::base {

double sinus_arrodonit(float x);
double sinus(float x);

}  // namespace morvask::base
