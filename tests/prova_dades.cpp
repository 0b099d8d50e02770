/*
 * Checks the bytes of the forecast data: each height is cut to an integer, turned back into a
 * float and written as four little-endian bytes. A record is the grid's heights row by row with
 * nothing between them, and a failed write must be reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ajuda.h"
#include "io/dades.h"

using namespace morvask::proves;

namespace {

std::string bytesde(float z) {
    std::string cami = directoritemporal() + "/v.dat";
    FILE* f = std::fopen(cami.c_str(), "wb");
    EXPECT_TRUE(escriurevalor(f, z));
    // Closing flushes the value, so it must come before the file is read back.
    std::fclose(f);
    return llegirfitxer(cami);
}

}  // namespace

TEST(Dades, ValorTruncatEnBytesLittleEndian) {
    struct Cas {
        float z;
        const char* bytes;
    } casos[] = {
        {5567.9f, "\x00\xF8\xAD\x45"},
        {2210.7f, "\x00\x20\x0A\x45"},
        {-12.7f, "\x00\x00\x40\xC1"},
        {-0.5f, "\x00\x00\x00\x00"},  // truncation gives +0, not -0
        {std::numeric_limits<float>::quiet_NaN(), "\x00\x00\x00\xCF"},
        {std::numeric_limits<float>::infinity(), "\x00\x00\x00\xCF"},
        {1e30f, "\x00\x00\x00\xCF"},
        {-1e30f, "\x00\x00\x00\xCF"},
    };
    // The length is given because the bytes contain zeros, which would end a C string early.
    for (const Cas& c : casos) EXPECT_EQ(bytesde(c.z), std::string(c.bytes, 4)) << c.z;
}

TEST(Dades, EnterGranEsArrodoneixAlFloatMesProper) {
    // 16777217 is not a float; as an int it rounds to even, 16777216.
    EXPECT_EQ(valorsortida(16777218.0f), 16777218.0f);
    // The largest float below 2^31: it still fits an int, so it comes back unchanged.
    EXPECT_EQ(valorsortida(2147483520.0f), 2147483520.0f);
}

TEST(Dades, RegistrePerFilesIColumnes) {
    reiniciar(2, 3);
    for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 3; j++) P.geopot[i][j] = 10.0f * i + j + 0.5f;
    P.geopot[3][1] = 99.0f;  // outside the grid: never written
    std::string cami = directoritemporal() + "/r.dat";
    FILE* f = std::fopen(cami.c_str(), "wb");
    ASSERT_TRUE(escriureregistre(f, P.geopot, 2, 3));
    std::fclose(f);
    std::vector<float> v = floatsde(llegirfitxer(cami));
    EXPECT_EQ(v, (std::vector<float>{11, 12, 13, 21, 22, 23}));
}

TEST(Dades, EscripturaFallidaEsDetecta) {
    FILE* f = std::fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    // Without this the four bytes could wait in the stream's buffer and the write would seem to
    // succeed until the flush.
    std::setvbuf(f, nullptr, _IONBF, 0);
    EXPECT_FALSE(escriurevalor(f, 1.0f));
    std::fclose(f);
}
