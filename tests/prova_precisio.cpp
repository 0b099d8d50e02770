#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/precisio.h"
#include "tests/espai.h"

using namespace morvask::proves;

TEST(Precisio, ConversioAEnterTrunca) {
    struct Cas {
        float v;
        int32_t n;
    } casos[] = {
        {36.99f, 36},
        {-0.5f, 0},
        {-12.7f, -12},
        {2147483520.0f, 2147483520},  // largest float below 2^31
        {2147483648.0f, INT32_MIN},   // 2^31 is out of range
        {-2147483648.0f, INT32_MIN},  // exactly INT32_MIN is in range
        {-2147483904.0f, INT32_MIN},  // below the range
        {std::numeric_limits<float>::infinity(), INT32_MIN},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
    };
    for (const Cas& c : casos) EXPECT_EQ(to_int32(c.v), c.n) << c.v;
}

TEST(Precisio, AvaluacioEsteseAbansDArrodonir) {
    // 1 + 2^-30 - 1 is 2^-30 in the 64-bit significand, 0 in float.
    float u = 1.0f, e = std::ldexp(1.0f, -30);
    EXPECT_EQ(to_float((wide(u) + wide(e)) - wide(u)), e);
    float enfloat = (u + e) - u;
    EXPECT_EQ(enfloat, 0.0f);
    // 2^64 + 1 does not fit in 64 bits: the extended sum rounds.
    using std::ldexp;
    ext gran = ldexp(static_cast<ext>(1), 64);
    EXPECT_EQ((gran + 1) - gran, 0);
    ext mig = ldexp(static_cast<ext>(1), 62);
    EXPECT_EQ((mig + 1) - mig, 1);
}

TEST(Precisio, LesCridesDeCmathSobreExt) {
    // Unqualified after the using-declarations, as the code calls them: the
    // <cmath> ones for long double, those beside the software type for it.
    using std::fabs, std::isfinite, std::isinf, std::isnan, std::ldexp, std::signbit, std::sqrt;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {0.0f, -0.0f, 2.25f, -1e-40f, inf, -inf, nan, -nan}) {
        const ext e = wide(v);
        EXPECT_EQ(isnan(e), std::isnan(v)) << v;
        EXPECT_EQ(isinf(e), std::isinf(v)) << v;
        EXPECT_EQ(isfinite(e), std::isfinite(v)) << v;
        EXPECT_EQ(signbit(e), std::signbit(v)) << v;
        const float magnitud = to_float(fabs(e));
        EXPECT_FALSE(std::signbit(magnitud)) << v;
        if (!std::isnan(v)) {
            EXPECT_EQ(magnitud, std::fabs(v)) << v;
        }
    }
    EXPECT_EQ(to_double(sqrt(wide(2.25))), 1.5);
    EXPECT_EQ(to_float(ldexp(wide(3.0f), -130)), std::ldexp(3.0f, -130));
}
