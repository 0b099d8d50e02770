// Numeric base of the program, below the model and the data files.
//
// Every formula is evaluated in `ext`, the x87 80-bit extended format with a
// 64-bit significand, and rounded to float only where a value is stored.
// The helpers below make both steps visible at each use:
//   wide(x)     widens a float or double operand to ext, exactly;
//   to_float(e) rounds an ext value to float, the store rounding.
#pragma once

#include <cfloat>
#include <cstdint>

#if !defined(__i386__) && !defined(__x86_64__)
#error "morvask needs an x86 processor: its numbers are defined in x87 extended precision"
#endif

static_assert(LDBL_MANT_DIG == 64,
              "long double must be the x87 80-bit format with a 64-bit significand; "
              "any other format gives other numbers");

typedef long double ext;

inline ext wide(float v) { return static_cast<ext>(v); }
inline ext wide(double v) { return static_cast<ext>(v); }
inline ext wide(int v) { return static_cast<ext>(v); }

inline float to_float(ext v) { return static_cast<float>(v); }

// Float to 32-bit integer: truncation toward zero; NaN, infinities and
// values outside the int32 range give INT32_MIN (as the x86 conversion
// instruction does), with no undefined behaviour.
inline int32_t to_int32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return INT32_MIN;
}

// Sets the x87 control word: 64-bit precision, round to nearest, all
// exceptions masked. Called once at program start.
void fixarfpu();
