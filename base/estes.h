// A software extended type: the x87 80-bit format and its arithmetic as the
// program uses it (64-bit precision control, round to nearest even, every
// exception masked), bit for bit, on machines whose long double is another
// format. The value is held in the x87 layout itself, so that its bytes can
// be compared with the hardware's:
//   exponent  bit 15 the sign, bits 0-14 the biased exponent (bias 16383);
//   mantissa  the significand with its integer bit explicit (bit 63).
// Every operation rounds the exact result once, to 64 significant bits and
// the 15-bit exponent range (results below it are denormalised first), and
// produces only the encodings the x87 unit produces.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace morvask::base {

struct estes {
    uint64_t mantissa;
    uint16_t exponent;

    estes() = default;
    // Exact widenings, as the x87 loads (a signalling NaN comes in quiet).
    estes(int v);
    estes(float v);
    estes(double v);
};

// The value with these two fields as they are.
inline estes compondre(uint16_t exponent, uint64_t mantissa) {
    estes e;
    e.exponent = exponent;
    e.mantissa = mantissa;
    return e;
}

estes operator+(estes a, estes b);
estes operator-(estes a, estes b);
estes operator*(estes a, estes b);
estes operator/(estes a, estes b);
// Only the sign changes, also of a NaN (as the x87 sign change does).
inline estes operator-(estes a) { return compondre(static_cast<uint16_t>(a.exponent ^ 0x8000u), a.mantissa); }

inline estes& operator+=(estes& a, estes b) { return a = a + b; }
inline estes& operator-=(estes& a, estes b) { return a = a - b; }
inline estes& operator*=(estes& a, estes b) { return a = a * b; }
inline estes& operator/=(estes& a, estes b) { return a = a / b; }

// Comparisons with a NaN are false (unordered), except !=; +0 equals -0.
bool operator==(estes a, estes b);
bool operator<(estes a, estes b);
bool operator<=(estes a, estes b);
inline bool operator!=(estes a, estes b) { return !(a == b); }
inline bool operator>(estes a, estes b) { return b < a; }
inline bool operator>=(estes a, estes b) { return b <= a; }

// Rounding at a store, once from the extended value.
float estes_a_float(estes v);
double estes_a_double(estes v);

// Correctly rounded square root and exact scaling by a power of two
// (rounded only when the result leaves the range).
estes arrel(estes v);
estes escalar(estes v, int n);

inline bool es_nan(estes v) { return (v.exponent & 0x7FFF) == 0x7FFF && v.mantissa != 0x8000000000000000ull; }
inline bool es_infinit(estes v) { return (v.exponent & 0x7FFF) == 0x7FFF && v.mantissa == 0x8000000000000000ull; }

// The two fields in hexadecimal and the value to 21 digits.
std::ostream& operator<<(std::ostream& o, estes v);

}  // namespace morvask::base
