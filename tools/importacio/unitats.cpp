/*
 * Reduces a units text to a bare form and matches it against known spellings of height and
 * geopotential.
 */
#include "tools/importacio/unitats.h"

#include <algorithm>
#include <cctype>

namespace morvask::eines {

double divisorunitats(const std::string& unitats) {
    std::string u = unitats;
    for (char& c : u) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '*' || c == '^' || c == '/' || c == '.') c = ' ';
    }
    u.erase(std::remove(u.begin(), u.end(), ' '), u.end());
    // The minus sign survives the clean-up, so "m**2 s**-2" arrives as "m2s-2" and "m2/s2" as
    // "m2s2".
    if (u == "m2s-2" || u == "m2s2") return GRAVETAT;
    if (u == "m" || u == "gpm" || u == "meters" || u == "metres" || u == "meter" || u == "metre" ||
        u == "geopotentialmeters" || u == "gpmeters")
        return 1;
    return 0;
}

}  // namespace morvask::eines
