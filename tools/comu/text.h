// Texts that other programs write, read as their writers differ.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

// Lower case without blanks: "Minutes Since" and "minutessince" alike.
std::string minuscules(std::string s);

}  // namespace morvask::eines
