// The bits of a float or a double and back: the fast sweep compares
// magnitudes by their bits, and the tests look at NaN payloads and signed
// zeros, which value comparisons cannot tell apart.
#pragma once

#include <cstdint>
#include <cstring>

namespace morvask::base {

inline uint32_t bitsde(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline uint64_t bitsde(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline float floatde(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

inline double doublede(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace morvask::base
