#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/precisio.h"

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
    ext gran = std::ldexp(static_cast<ext>(1), 64);
    EXPECT_EQ((gran + 1) - gran, 0);
    ext mig = std::ldexp(static_cast<ext>(1), 62);
    EXPECT_EQ((mig + 1) - mig, 1);
}
