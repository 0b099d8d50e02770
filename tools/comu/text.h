// Texts that other programs write, read as their writers differ.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

// Lower case without blanks: "Minutes Since" and "minutessince" alike.
std::string minuscules(std::string s);

// A number as C's "%g" writes it: six significant digits, no trailing
// zeros, as GrADS's descriptors and the tools' messages take it.
std::string textg(double x);

}  // namespace morvask::eines
