#include "tools/comu/text.h"

#include <algorithm>
#include <cctype>

namespace morvask::eines {

std::string minuscules(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

}  // namespace morvask::eines
