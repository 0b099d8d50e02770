/*
 * Lays the axis lines of a grid over a descriptor template held in memory. pegat locates the line
 * to patch, builds both texts from the grid's header and overwrites a copy of the template, so
 * nothing outside the patched span moves.
 */
#include "io/descriptor.h"

#include <cstdio>

namespace morvask::io {

namespace {

// fmt must take one int and then two doubles, in that order; a result longer than 511 characters
// is cut.
std::string format(const char* fmt, int n, float a, float b) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, n, static_cast<double>(a), static_cast<double>(b));
    return text;
}

// Every line feed of the patch is stored as CR LF.
std::string crlf(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

}  // namespace

std::string text1(int cols, float x1, float dx) { return format("%d LINEAR %.1f %.1f\n", cols, x1, dx); }

// The closing spaces belong to the patch, so they blank out that many template bytes after
// ENDVARS.
std::string text2(int files, float y1, float dy) {
    return format(
        "YDEF %d LINEAR %.1f %.1f\nZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\n"
        "VARS 1\nZ 1 99 altura geopotencial de 500 hPa\nENDVARS\n"
        "                                                  ",
        files, y1, dy);
}

long iniciquartalinia(const std::string& plantilla) {
    long salts = 0;
    for (size_t k = 0; k < plantilla.size(); k++) {
        if (plantilla[k] != '\n') continue;
        if (++salts == 3) {
            // The fourth line needs its own line feed too.
            if (plantilla.find('\n', k + 1) == std::string::npos) return -1;
            return static_cast<long>(k + 1);
        }
    }
    return -1;
}

bool pegat(const std::string& plantilla, const Malla& m, std::string& fet) {
    long s = iniciquartalinia(plantilla);
    if (s < 0) return false;
    std::string patch = crlf(text1(m.cols, m.hdr.lon1, m.hdr.dlon)) + crlf(text2(m.files, m.hdr.lat1, m.hdr.dlat));
    // If the first three lines take 6 bytes, s is 6 and the patch starts at offset 14.
    size_t inici = static_cast<size_t>(s) + 8;
    fet = plantilla;
    // Growing first keeps inici inside the string, since replace throws when its position lies
    // past the end.
    if (fet.size() < inici + patch.size()) fet.resize(inici + patch.size(), '\0');
    fet.replace(inici, patch.size(), patch);
    return true;
}

}  // namespace morvask::io
