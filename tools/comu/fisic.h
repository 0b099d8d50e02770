// Whether a time level can be a 500 hPa height field at all: every value
// finite and within a band that such heights keep on Earth with room to
// spare. A run that blows up leaves levels outside it, which the tools
// mark and draw on their own colour scale.
#pragma once

#include <cstddef>

#include "tools/espai.h"

namespace morvask::eines {

// The band, in metres. The lowest 500 hPa heights analysed are near
// 4600 m and the highest near 6100 m.
constexpr float ALCADAMINIMA = 3000.0f;
constexpr float ALCADAMAXIMA = 7500.0f;

enum class Fisic {
    si,           // every value finite and within the band
    nofinit,      // a value is infinite or not a number
    foradebanda,  // every value finite, some outside the band
};

// The verdict on the `n` heights of one level.
Fisic fisic(const float* z, size_t n);

inline bool esfisic(const float* z, size_t n) { return fisic(z, n) == Fisic::si; }

}  // namespace morvask::eines
