#include <gtest/gtest.h>

#include "ajuda.h"
#include "io/descriptor.h"

using namespace morvask::proves;

namespace {

const std::string PLANTILLA =
    "DSET ^morvask.dat\nTITLE forecast\nUNDEF -9999\nXDEF    72 LINEAR 0.0 5.0\n"
    "YDEF 36 LINEAR 0.0 2.5\nZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\nVARS 1\n"
    "Z 1 99 altura geopotencial de 500 hPa\nENDVARS\n";

const std::string PEGAT =
    "DSET ^morvask.dat\nTITLE forecast\nUNDEF -9999\nXDEF    73 LINEAR -90.0 2.5\r\n"
    "YDEF 37 LINEAR 0.0 2.5\r\nZDEF 1 LEVELS 500\r\nTDEF 900 LINEAR 12Z12mar2001 1hr\r\n"
    "VARS 1\r\nZ 1 99 altura geopotencial de 500 hPa\r\nENDVARS\r\n" +
    std::string(50, ' ');

// Patches `plantilla` with the example header; returns the descriptor's
// bytes after it (the template itself when it is refused).
std::string pegar(const std::string& plantilla, bool* ok = nullptr) {
    std::string fet = plantilla;
    Malla m;
    m.cols = 73;
    m.files = 37;
    m.hdr.lon1 = -90.0f;
    m.hdr.dlon = 2.5f;
    m.hdr.lat1 = 0.0f;
    m.hdr.dlat = 2.5f;
    bool r = pegat(plantilla, m, fet);
    if (ok) *ok = r;
    return fet;
}

}  // namespace

TEST(Descriptor, ExempleByteABbyte) {
    ASSERT_EQ(PLANTILLA.size(), 198u);
    std::string fet = pegar(PLANTILLA);
    EXPECT_EQ(fet.size(), 257u);
    EXPECT_EQ(fet, PEGAT);
    EXPECT_EQ(text1(73, -90.0f, 2.5f).size(), 20u);
    EXPECT_EQ(text2(37, 0.0f, 2.5f).size(), 177u);
    // Patching the patched file again gives the same bytes.
    EXPECT_EQ(pegar(fet), PEGAT);
}

TEST(Descriptor, PlantillaLlargaConservaLaCua) {
    std::string llarga = PLANTILLA + std::string(100, '#') + "fi\n";
    std::string fet = pegar(llarga);
    EXPECT_EQ(fet.size(), llarga.size());
    EXPECT_EQ(fet.substr(0, 257), PEGAT);
    EXPECT_EQ(fet.substr(257), llarga.substr(257));
}

TEST(Descriptor, QuartaLiniaCurtaNoEsMira) {
    // Text 1 starts 8 bytes after the fourth line's start whatever it holds;
    // bytes that the patch skips past the old end keep their content.
    std::string fet = pegar("a\nb\nc\nXDEF\nrest of it\n");
    EXPECT_EQ(fet.substr(0, 6), "a\nb\nc\n");
    EXPECT_EQ(fet.substr(6, 8), "XDEF\nres");
    EXPECT_EQ(fet.substr(14, 21), "73 LINEAR -90.0 2.5\r\n");
    // A template shorter than 8 bytes of its fourth line: the gap reads as
    // zero bytes.
    fet = pegar("a\nb\nc\nd\n");
    EXPECT_EQ(fet.substr(0, 8), "a\nb\nc\nd\n");
    EXPECT_EQ(fet.substr(8, 6), std::string(6, '\0'));
    EXPECT_EQ(fet.substr(14, 21), "73 LINEAR -90.0 2.5\r\n");
}

TEST(Descriptor, MenysDeQuatreSaltsNoEsToca) {
    const char* plantilles[] = {"", "DSET x\nTITLE y\nUNDEF -9999\nXDEF    72 LINEAR 0 5", "una sola linia\n"};
    for (const char* p : plantilles) {
        bool ok = true;
        EXPECT_EQ(pegar(p, &ok), p);
        EXPECT_FALSE(ok);
    }
}

TEST(Descriptor, NombresAUnDecimal) {
    struct Cas {
        float v;
        const char* text;
    } casos[] = {{2.55f, "2.5"}, {1.875f, "1.9"}, {0.625f, "0.6"},   {-90.0f, "-90.0"},
                 {0.0f, "0.0"},  {-0.0f, "-0.0"}, {359.95f, "360.0"}};
    for (const Cas& c : casos) EXPECT_EQ(text1(5, 0.0f, c.v), std::string("5 LINEAR 0.0 ") + c.text + "\n");
}
