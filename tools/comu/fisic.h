// Whether a time level can be a 500 hPa height field at all: every value
// finite and within a band that such heights keep on Earth with room to
// spare. A run that blows up leaves levels outside it, which the tools
// mark and draw on their own colour scale.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The verdict on each whole record of a data file held in `dades`, a grid
// of `files` x `cols`.
std::vector<Fisic> fisics(const std::string& dades, int files, int cols);

// What a level that is not physical is marked with, after how its run
// ended (morvask.run's `final`): a solve that did not converge leaves
// heights that mean nothing, any other run heights out of range.
std::string nofisic(const std::string& final);

// The line that names the first level of `f` that is not physical, as
// "time level 30 of 30 is not physical: ...", or "" when all are.
std::string primernofisic(const std::vector<Fisic>& f, const std::string& final);

}  // namespace morvask::eines
