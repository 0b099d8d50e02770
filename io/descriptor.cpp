#include "io/descriptor.h"

#include <cstdio>

namespace {

std::string format(const char* fmt, int n, float a, float b) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, n, static_cast<double>(a), static_cast<double>(b));
    return text;
}

// Every line feed of the patch is stored as CR LF.
bool escriure(FILE* ctl, long offset, const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    if (std::fseek(ctl, offset, SEEK_SET) != 0) return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), ctl) == bytes.size();
}

}  // namespace

std::string text1(int cols, float x1, float dx) {
    return format("%d LINEAR %.1f %.1f\n", cols, x1, dx);
}

std::string text2(int files, float y1, float dy) {
    return format(
        "YDEF %d LINEAR %.1f %.1f\nZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\n"
        "VARS 1\nZ 1 99 altura geopotencial de 500 hPa\nENDVARS\n"
        "                                                  ",
        files, y1, dy);
}

long iniciquartalinia(FILE* ctl) {
    std::rewind(ctl);
    long k = 0, n = 0, c4 = 0;
    while (n < 4) {
        int c = std::fgetc(ctl);
        if (c == EOF) return -1;
        k++;
        if (n == 3) c4++;
        if (c == '\n') n++;
    }
    return k - c4;
}

bool pegardescriptor(FILE* ctl, int cols, int files, float hdr2, float hdr3, float hdr5,
                     float hdr6) {
    long s = iniciquartalinia(ctl);
    if (s < 0) return false;
    std::string t1 = text1(cols, hdr2, hdr3);
    std::string t2 = text2(files, hdr5, hdr6);
    long len1 = static_cast<long>(t1.size());
    bool ok = escriure(ctl, s + 8, t1) && escriure(ctl, s + len1 + 9, t2);
    return std::fflush(ctl) == 0 && ok;
}
