// The descriptor patch on any template bytes. A template of fewer than four
// line feeds is refused with nothing written; any other becomes exactly:
// its first three lines and the first 8 bytes of the fourth unchanged (zero
// bytes where it is shorter), text 1 and text 2 with every line feed as
// CR LF, then the template's own bytes past the patch. So the first bytes
// never change and the file never gets shorter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/graella.h"
#include "io/descriptor.h"

// The data files' names, and base's through them.
using namespace morvask::io;

namespace {

// Grids whose header texts are short, usual and as long as they get.
Malla malla(int cols, int files, float lon1, float dlon, float lat1, float dlat) {
    Malla m;
    m.cols = cols;
    m.files = files;
    m.hdr.lon1 = lon1;
    m.hdr.dlon = dlon;
    m.hdr.lat1 = lat1;
    m.hdr.dlat = dlat;
    return m;
}
const Malla MALLES[] = {
    malla(73, 37, -90.0f, 2.5f, 0.0f, 2.5f),
    malla(1, 1, 0.0f, 0.0f, -0.0f, 0.0f),
    malla(199, 199, -3.4e38f, std::numeric_limits<float>::infinity(), 3.4e38f, std::numeric_limits<float>::quiet_NaN()),
};

void requerir(bool condicio, const char* que) {
    if (!condicio) {
        std::fprintf(stderr, "fuzz_descriptor: %s\n", que);
        std::abort();
    }
}

std::string crlf(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string plantilla(reinterpret_cast<const char*>(data), size);
    const Malla& h = MALLES[size % 3];

    std::string fet = plantilla;
    bool ok = pegat(plantilla, h, fet);

    // The fourth line starts after the third line feed.
    size_t salts = 0, s = 0;
    for (size_t k = 0; k < size && salts < 4; k++)
        if (plantilla[k] == '\n' && ++salts == 3) s = k + 1;
    if (salts < 4) {
        requerir(!ok, "a template of fewer than four line feeds was patched");
        requerir(fet == plantilla, "a refused template was changed");
        return 0;
    }
    requerir(ok, "a template of four line feeds was refused");
    std::string esperat = plantilla.substr(0, s + 8);
    esperat.resize(s + 8, '\0');
    esperat += crlf(text1(h.cols, h.hdr.lon1, h.hdr.dlon)) + crlf(text2(h.files, h.hdr.lat1, h.hdr.dlat));
    if (size > esperat.size()) esperat += plantilla.substr(esperat.size());
    requerir(fet.size() >= size, "the patch shortened the file");
    requerir(fet.compare(0, s + 8 < size ? s + 8 : size, plantilla, 0, s + 8 < size ? s + 8 : size) == 0,
             "the patch changed the bytes before the x axis");
    requerir(fet == esperat, "the patched file differs from the rules of the patch");
    return 0;
}
