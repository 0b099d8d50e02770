// The shapes of the tools' small texts, checked character by character
// (GCC 12's <regex> trips its own warnings in a sanitizer build).
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

// `s` is `min` to `max` decimal digits and nothing else.
bool xifres(const std::string& s, size_t min, size_t max);

// `s` follows `mascara` character by character, a '9' standing for any
// decimal digit: "9999-99-99T99:99Z" is a time as morvask.run writes it.
bool ambforma(const std::string& s, const char* mascara);

// `s` is two parts joined by one '-', e.g. "3-12"; false when there is no
// '-' or more than one.
bool partir(const std::string& s, std::string* a, std::string* b);

}  // namespace morvask::eines
