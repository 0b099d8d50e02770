/*
 * Brings text to one form for comparing and writes numbers briefly.
 */
#include "tools/comu/text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace morvask::eines {

std::string minuscules(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

std::string textg(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", x);
    return b;
}

}  // namespace morvask::eines
