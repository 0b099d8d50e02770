// The model's sine: the correctly rounded values and the C library's
// exceptions on every machine, and, where the C library is the x86-64
// glibc the exceptions stand for, the same values as its sin.
// (tests/comprovasinus.cpp checks every float of [-1.6, 1.6].)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/bits.h"
#include "base/sinus.h"
#include "tests/espai.h"

using namespace morvask::proves;

namespace {

TEST(Sinus, ValorsArrodonitsIExcepcionsDeLaBiblioteca) {
    // Correctly rounded sines from MPFR: at the ends of the reduction's
    // branches (pi/4, pi/2), 1.6, one degree, tiny and ordinary angles.
    struct Cas {
        uint32_t x;
        double s;
    } arrodonits[] = {
        {0x3f490fdb, 0x1.6a09e6ecb41fep-1}, {0x3f490fda, 0x1.6a09e582aa394p-1}, {0x3fc90fdb, 0x1.ffffffffffff7p-1},
        {0x3fc90fda, 0x1.fffffffffffe6p-1}, {0x3f800000, 0x1.aed548f090ceep-1}, {0x33800000, 0x1.ffffffffffffbp-25},
        {0x3fcccccd, 0x1.ffc81c780946dp-1}, {0x3e4ccccd, 0x1.96dff29839073p-3}, {0x3c8efa35, 0x1.1df0b29375714p-6},
        {0x3f060a92, 0x1.0000006c6422dp-1},
    };
    for (const Cas& c : arrodonits) {
        float x = floatde(c.x);
        EXPECT_EQ(bitsde(sinus_arrodonit(x)), bitsde(c.s)) << x;
        EXPECT_EQ(bitsde(sinus_arrodonit(-x)), bitsde(-c.s)) << -x;
        EXPECT_EQ(bitsde(sinus(x)), bitsde(c.s)) << x;
    }
    // Floats of the list: the correctly rounded value and glibc's, one
    // unit in the last place away, which sinus keeps.
    struct Excepcio {
        uint32_t x;
        double arrodonit, libc;
    } excepcions[] = {
        {0x39eab2a4, 0x1.d56546f8fb51bp-12, 0x1.d56546f8fb51cp-12},
        {0x3ce0ccb0, 0x1.c18aee2772291p-6, 0x1.c18aee2772292p-6},
        {0xbd82c16d, -0x1.055560fc2e8e9p-4, -0x1.055560fc2e8eap-4},
    };
    for (const Excepcio& c : excepcions) {
        float x = floatde(c.x);
        EXPECT_EQ(bitsde(sinus_arrodonit(x)), bitsde(c.arrodonit)) << x;
        EXPECT_EQ(bitsde(sinus(x)), bitsde(c.libc)) << x;
    }
}

TEST(Sinus, ZerosNaNIInfinits) {
    EXPECT_EQ(bitsde(sinus(0.0f)), bitsde(0.0));
    EXPECT_EQ(bitsde(sinus(-0.0f)), bitsde(-0.0));
    EXPECT_EQ(bitsde(sinus(std::numeric_limits<float>::infinity())), 0xFFF8000000000000ull);
    EXPECT_EQ(bitsde(sinus(-std::numeric_limits<float>::infinity())), 0xFFF8000000000000ull);
    // A NaN comes out quiet, with its sign and payload.
    EXPECT_EQ(bitsde(sinus(floatde(0x7F800123u))), 0x7FF8002460000000ull);
    EXPECT_EQ(bitsde(sinus(floatde(0xFFC00001u))), 0xFFF8000020000000ull);
}

TEST(Sinus, FinsAUnaUnitatForaDelRang) {
    // Beyond [-1.6, 1.6]: within one unit in the last place of the C
    // library, through the quadrants of the reduction.
    for (float x : {2.0f, 3.0f, 3.14159f, 4.0f, 5.0f, 6.2831f, 10.0f, 100.0f, -1000.5f, 123456.7f}) {
        double s = sinus(x), r = std::sin(static_cast<double>(x));
        EXPECT_LE(std::fabs(s - r), std::fabs(std::nextafter(r, 2.0) - r)) << x;
    }
}

#if defined(__GLIBC__) && defined(__x86_64__)
TEST(Sinus, IgualAlSinusDeGlibcAlRang) {
    // Every 1009th float of [-1.6, 1.6], both signs: with the list applied,
    // the same bits as this C library's sin. (A newer glibc may round
    // other floats: then the list, not this test, is to be rewritten.)
    uint32_t fi;
    float limit = 1.6f;
    std::memcpy(&fi, &limit, sizeof fi);
    int diferents = 0;
    for (uint32_t b = 1; b <= fi; b += 1009)
        for (uint32_t s : {0u, 0x80000000u}) {
            float x = floatde(b | s);
            if (bitsde(sinus(x)) != bitsde(std::sin(static_cast<double>(x))) && ++diferents <= 10) ADD_FAILURE() << x;
        }
    EXPECT_EQ(diferents, 0);
}
#endif

}  // namespace
