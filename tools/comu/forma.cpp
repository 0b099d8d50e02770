/*
 * Tests strings for their shape alone, character by character, without converting them to numbers.
 */
#include "tools/comu/forma.h"

#include <cstring>

namespace morvask::eines {

namespace {

bool xifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool xifres(const std::string& s, size_t min, size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (!xifra(c)) return false;
    return true;
}

// A 9 in the mask takes any digit and other characters only themselves: "9999-99" accepts
// "2020-13".
bool ambforma(const std::string& s, const char* mascara) {
    if (s.size() != std::strlen(mascara)) return false;
    for (size_t k = 0; k < s.size(); k++)
        if (mascara[k] == '9' ? !xifra(s[k]) : s[k] != mascara[k]) return false;
    return true;
}

bool partir(const std::string& s, std::string* a, std::string* b) {
    size_t on = s.find('-');
    // Exactly one hyphen is required; on refusal neither output is touched.
    if (on == std::string::npos || s.find('-', on + 1) != std::string::npos) return false;
    *a = s.substr(0, on);
    *b = s.substr(on + 1);
    return true;
}

}  // namespace morvask::eines
