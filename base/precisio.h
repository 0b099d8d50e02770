// Numeric base of the program, below the model and the data files.
//
// Every formula is evaluated in `ext`, the x87 80-bit extended format with a
// 64-bit significand, and rounded to float only where a value is stored.
// The helpers below make both steps visible at each use:
//   wide(x)     widens a float or double operand to ext, exactly;
//   to_float(e) rounds an ext value to float, the store rounding.
//
// Where long double is that format (x86 with GCC or Clang), ext is long
// double and the x87 unit computes; elsewhere, or when the build asks for
// it (MORVASK_EXT_PROGRAMARI), ext is the software type of base/estes.h,
// which gives the same bits.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(MORVASK_EXT_PROGRAMARI)
#define MORVASK_EXT_NATIU 0
#elif defined(MORVASK_EXT_FORCAT_NATIU) || \
    ((defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#define MORVASK_EXT_NATIU 1
#else
#define MORVASK_EXT_NATIU 0
#endif

#if !MORVASK_EXT_NATIU
#include "base/estes.h"
#endif

namespace morvask::base {

#if MORVASK_EXT_NATIU

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "a native long double must be the x87 80-bit format with a 64-bit significand; "
              "any other format gives other numbers");
#if !defined(__i386__) && !defined(__x86_64__)
#error "a native ext needs the x87 unit: build with -DMORVASK_EXT=soft or auto"
#endif

typedef long double ext;

inline ext wide(float v) { return static_cast<ext>(v); }
inline ext wide(double v) { return static_cast<ext>(v); }
inline ext wide(int v) { return static_cast<ext>(v); }

inline float to_float(ext v) { return static_cast<float>(v); }
inline double to_double(ext v) { return static_cast<double>(v); }

#else

typedef estes ext;

inline ext wide(float v) { return ext(v); }
inline ext wide(double v) { return ext(v); }
inline ext wide(int v) { return ext(v); }

inline float to_float(ext v) { return estes_a_float(v); }
inline double to_double(ext v) { return estes_a_double(v); }

// The few <cmath> calls that code written for long double makes on ext,
// beside the software type in its namespace, where argument-dependent
// lookup finds them: such code names them unqualified after
// `using std::isnan;` (and so on), which gives the <cmath> ones for long
// double.
inline bool isnan(estes v) { return es_nan(v); }
inline bool isinf(estes v) { return es_infinit(v); }
inline bool isfinite(estes v) { return (v.exponent & 0x7FFF) != 0x7FFF; }
inline bool signbit(estes v) { return (v.exponent & 0x8000) != 0; }
inline estes fabs(estes v) { return compondre(static_cast<uint16_t>(v.exponent & 0x7FFF), v.mantissa); }
inline estes sqrt(estes v) { return arrel(v); }
inline estes ldexp(estes v, int n) { return escalar(v, n); }

#endif

// Float to 32-bit integer: truncation toward zero; NaN, infinities and
// values outside the int32 range give INT32_MIN (as the x86 conversion
// instruction does), with no undefined behaviour.
inline int32_t to_int32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return INT32_MIN;
}

// Sets the x87 control word where the x87 unit computes ext: 64-bit
// precision, round to nearest, all exceptions masked. Called once at
// program start; elsewhere it does nothing.
void fixarfpu();

}  // namespace morvask::base
