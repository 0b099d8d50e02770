// The software extended type against the rules of the x87 unit and, where
// there is one, against the unit itself: the same bits for every operation,
// every store rounding and every comparison.
//
// The random tests draw MORVASK_ESTES_PARELLES pairs per operation (3
// million unless set) from the seed MORVASK_ESTES_LLAVOR; a long run by hand:
//   MORVASK_ESTES_PARELLES=1000000000 build/tests/proves --gtest_filter='EstesX87.*Aleat*'
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <sstream>
#include <vector>

#include "base/bits.h"
#include "base/estes.h"
#include "tests/espai.h"

using namespace morvask::proves;

#if (defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// long double must be the 80-bit format, with a 64-bit significand and a largest exponent of
// 16384. Elsewhere the comparisons with the unit are left out and only the hand-written rules run.
#define AMB_X87 1
#else
#define AMB_X87 0
#endif

namespace {

// The integer bit, bit 63. The extended format stores the leading 1 explicitly, so every normal
// value and every infinity must have it set.
const uint64_t enter = 0x8000000000000000ull;

// Compares representations, not values: == would take -0 for +0 and would find a NaN different
// from itself, hiding wrong signs and payloads.
bool mateixos_bits(estes a, estes b) { return a.exponent == b.exponent && a.mantissa == b.mantissa; }

float float_de(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
[[maybe_unused]] double double_de(uint64_t b) {
    double f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// 2^k as an extended value, exactly (k within the normal range).
estes potencia(int k) { return compondre(static_cast<uint16_t>(16383 + k), enter); }

// An unset or empty variable gives omissio. Only leading decimal digits are read, so "1e6" counts
// as 1.
[[maybe_unused]] uint64_t nombre_env(const char* nom, uint64_t omissio) {
    const char* v = std::getenv(nom);
    return v && *v ? std::strtoull(v, nullptr, 10) : omissio;
}

// Rules of the x87 unit that hold on every machine, written out by hand.
TEST(Estes, ReglesDeLX87) {
    estes u = estes(1), mig = potencia(-1);
    // The NaN expected from an invalid operation: negative, quiet and with an empty payload.
    estes ind = compondre(0xFFFF, 0xC000000000000000ull);
    estes inf = compondre(0x7FFF, enter), zero = estes(0.0f), menys_zero = -zero;
    estes petit = compondre(0, 1);  // the smallest denormal
    struct Cas {
        const char* que;
        estes obtingut, esperat;
    } casos[] = {
        {"1 + 2^-64 ties to even", u + potencia(-64), u},
        {"(1 + 2^-63) + 2^-64 ties to even, upwards", compondre(16383, enter | 1) + potencia(-64),
         compondre(16383, enter | 2)},
        {"1 - 2^-65 rounds to 1", u - potencia(-65), u},
        {"1 - 2^-64 is exact", u - potencia(-64), compondre(16382, ~0ull)},
        {"x - x is +0", mig - mig, zero},
        {"-x + x is +0", -mig + mig, zero},
        {"-0 + -0 is -0", menys_zero + menys_zero, menys_zero},
        {"-0 - +0 is -0", menys_zero - zero, menys_zero},
        {"+0 - +0 is +0", zero - zero, zero},
        {"-0 times 1 is -0", menys_zero * u, menys_zero},
        {"inf - inf is the indefinite", inf - inf, ind},
        {"0 times inf is the indefinite", zero * inf, ind},
        {"0 / 0 is the indefinite", zero / menys_zero, ind},
        {"inf / inf is the indefinite", inf / -inf, ind},
        {"1 / -0 is -inf", u / menys_zero, -inf},
        {"-1 / inf is -0", -u / inf, menys_zero},
        {"a NaN passes quiet with its payload", compondre(0x7FFF, enter | 5) + u,
         compondre(0x7FFF, 0xC000000000000005ull)},
        {"of two NaNs the larger significand wins",
         compondre(0xFFFF, 0xC000000000000002ull) * compondre(0x7FFF, 0xC000000000000001ull),
         compondre(0xFFFF, 0xC000000000000002ull)},
        {"of two equal significands the positive wins",
         compondre(0xFFFF, 0xC000000000000001ull) - compondre(0x7FFF, 0xC000000000000001ull),
         compondre(0x7FFF, 0xC000000000000001ull)},
        {"a quiet NaN beats a signalling one",
         compondre(0x7FFF, enter | 0x3FFF) / compondre(0xFFFF, 0xC000000000000000ull),
         compondre(0xFFFF, 0xC000000000000000ull)},
        {"half the smallest denormal ties to 0", petit * mig, zero},
        {"three halves of it tie to 2", compondre(0, 3) * mig, compondre(0, 2)},
        {"the largest denormal plus the smallest is the smallest normal", compondre(0, ~0ull >> 1) + petit,
         compondre(1, enter)},
        {"overflow gives inf", compondre(0x7FFE, ~0ull) * estes(2), inf},
        {"the largest value survives rounding below the overflow point",
         compondre(0x7FFE, ~0ull) + potencia(16383 - 66), compondre(0x7FFE, ~0ull)},
        {"1 / 3 rounds to nearest", u / estes(3), compondre(16381, 0xAAAAAAAAAAAAAAABull)},
        {"2 / 3 rounds to nearest", estes(2) / estes(3), compondre(16382, 0xAAAAAAAAAAAAAAABull)},
        {"a float signalling NaN widens quiet", estes(float_de(0x7F800001)), compondre(0x7FFF, 0xC000010000000000ull)},
        {"INT_MIN widens exactly", estes(INT32_MIN), -potencia(31)},
    };
    // EXPECT rather than ASSERT, so one broken rule does not hide the rows after it.
    for (const Cas& c : casos)
        EXPECT_TRUE(mateixos_bits(c.obtingut, c.esperat)) << c.que << ": " << c.obtingut << " instead of " << c.esperat;

    // Stores to float, with the expected result given as bits so that zero signs and NaN payloads
    // count. The store must round once, straight from 64 bits to 24: 1 + 2^-24 + 2^-63 gives
    // 0x3F800001, whereas a detour through double would drop the 2^-63 and then tie down to 1.
    struct Desament {
        const char* que;
        estes v;
        uint32_t f;
    } desaments[] = {
        {"the indefinite is 0xFFC00000", ind, 0xFFC00000u},
        {"a NaN keeps the top of its payload", compondre(0x7FFF, 0xC000030000000001ull), 0x7FC00003u},
        {"a signalling NaN is stored quiet", compondre(0xFFFF, 0x8000020000000000ull), 0xFFC00002u},
        {"1 + 2^-24 ties to 1", u + potencia(-24), 0x3F800000u},
        {"1 + 3 2^-24 ties to 1 + 2^-22", (u + potencia(-23)) + potencia(-24), 0x3F800002u},
        {"1 + 2^-24 + 2^-63 rounds up once", (u + potencia(-24)) + potencia(-63), 0x3F800001u},
        {"FLT_MAX times 2 is inf", estes(FLT_MAX) * estes(2), 0x7F800000u},
        {"just below the float overflow point", (estes(FLT_MAX) + potencia(103)) - potencia(73), 0x7F7FFFFFu},
        {"the float overflow point itself is inf", estes(FLT_MAX) + potencia(103), 0x7F800000u},
        {"2^-150 ties to 0", potencia(-150), 0u},
        {"-2^-150 ties to -0", -potencia(-150), 0x80000000u},
        {"2^-150 (1 + 2^-60) rounds to the smallest subnormal", potencia(-150) + potencia(-210), 1u},
        {"3 2^-150 ties to 2 2^-149", potencia(-150) + potencia(-149), 2u},
        {"an extended denormal is 0", petit, 0u},
        {"just below FLT_MIN rounds up to it", potencia(-126) - potencia(-190), 0x00800000u},
    };
    for (const Desament& c : desaments) EXPECT_EQ(bitsde(estes_a_float(c.v)), c.f) << c.que << ": " << c.v;
    EXPECT_EQ(bitsde(estes_a_double(ind)), 0xFFF8000000000000ull);
    EXPECT_EQ(bitsde(estes_a_double(u + potencia(-53))), bitsde(1.0));
    // 2^-1075 is half the smallest double subnormal and would tie to 0 by itself; the added
    // 2^-1100 pushes it over the tie, to bit pattern 1.
    EXPECT_EQ(bitsde(estes_a_double(potencia(-1075) + potencia(-1100))), 1u);
    EXPECT_EQ(bitsde(estes_a_double(potencia(1024))), bitsde(HUGE_VAL));

    // Unordered comparisons are false; the zeros are equal.
    estes nan = ind;
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // None of the four orderings may be computed as the negation of another, since with a NaN on
    // either side all of them are false.
    EXPECT_FALSE(nan < u || nan > u || nan <= u || nan >= u || u < nan || u >= nan);
    EXPECT_TRUE(zero == menys_zero && zero <= menys_zero && !(menys_zero < zero));
    // Among negatives the order of magnitudes is reversed, and a denormal must still compare as
    // different from zero.
    EXPECT_TRUE(-inf < -u && -u < menys_zero && petit > zero && u < inf && -petit < zero);
}

#if AMB_X87

// The x87 unit with the control word the program sets, whichever type
// the build gives ext.
class EstesX87 : public testing::Test {
  protected:
    // Runs before each test of the fixture. 0x037F masks the exceptions, rounds to nearest and
    // keeps the full 64-bit precision; with a shorter precision setting the unit's results would
    // not be comparable.
    void SetUp() override {
        unsigned short cw = 0x037F;
        // Pending exceptions are cleared first, by an instruction that does not wait, because
        // fldcw itself would trap on one left unmasked.
        __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
    }
};

// Places the significand in bytes 0 to 7 and the sign and exponent in bytes 8 and 9, as x86 lays
// them out. long double is larger than these ten bytes, and the rest is padding. An 80-bit load
// does not quiet a signalling NaN, so such operands reach the unit unchanged.
long double natiu(estes v) {
    long double x = 0;
    std::memcpy(&x, &v.mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &v.exponent, 2);
    return x;
}

// The inverse of natiu. It reads just the ten meaningful bytes, so padding cannot cause a false
// difference.
estes de_natiu(long double x) {
    estes v;
    std::memcpy(&v.mantissa, &x, 8);
    std::memcpy(&v.exponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return v;
}

// One x87 operation, its operands loaded from and its result stored to
// memory: exactly one rounding.
estes maquina(char op, estes a, estes b) {
    // volatile keeps the compiler from folding the operation at compile time or holding on to
    // values: the unit has to do the work at run time.
    volatile long double x = natiu(a), y = natiu(b), r = 0;
    switch (op) {
        case '+': r = x + y; break;
        case '-': r = x - y; break;
        case '*': r = x * y; break;
        default: r = x / y; break;
    }
    return de_natiu(r);
}

// Takes the same operator characters as maquina and, like it, treats anything else as a division,
// so both sides run the same operation.
estes programari(char op, estes a, estes b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

// Compares one pair: the operation, the float and double stores of its
// result and the six comparisons. Returns the number of differences,
// reporting the first few.
class Comparador {
  public:
    // Keeps counting after the messages stop, so tests check this total and aleatori uses it to
    // end early.
    int diferencies = 0;

    // The stores are tried on the software result, which after a mismatch is not the unit's; desar
    // converts that one value both ways, so an arithmetic error does not show up again as a store
    // error.
    void parella(char op, estes a, estes b) {
        estes s = programari(op, a, b), m = maquina(op, a, b);
        if (!mateixos_bits(s, m)) informar() << a << " " << op << " " << b << ": " << s << ", the x87 unit " << m;
        desar(s);
        comparar(a, b);
    }

    void desar(estes v) {
        // Float and double are each stored from the extended x, never one from the other, so each
        // is rounded once.
        volatile long double x = natiu(v);
        volatile float f = x;
        volatile double d = x;
        if (bitsde(estes_a_float(v)) != bitsde(f)) informar() << "float store of " << v;
        if (bitsde(estes_a_double(v)) != bitsde(d)) informar() << "double store of " << v;
    }

    void comparar(estes a, estes b) {
        volatile long double x = natiu(a), y = natiu(b);
        // The order of both arrays gives the number in the message: 0 is ==, 1 is !=, 2 is <, 3 is
        // <=, 4 is > and 5 is >=.
        bool maq[6] = {x == y, x != y, x<y, x <= y, x> y, x >= y};
        bool prog[6] = {a == b, a != b, a<b, a <= b, a> b, a >= b};
        for (int k = 0; k < 6; k++)
            if (maq[k] != prog[k]) informar() << "comparison " << k << " of " << a << " and " << b;
    }

    // Counts one difference and returns the stream for its text, so it must be called exactly once
    // per difference. The first 20 get a stream of their own; from the 21st on, the text goes to a
    // scratch stream emptied at each call, which bounds the memory a badly broken run can use.
    std::ostream& informar() {
        if (++diferencies > 20) {
            perdut.str("");
            return perdut;
        }
        missatges.emplace_back();
        return missatges.back();
    }

    // The messages become test failures only when the object goes out of scope, so they follow the
    // failed check of the total.
    ~Comparador() {
        for (const std::ostringstream& m : missatges) ADD_FAILURE() << m.str();
    }

  private:
    // A deque does not move its elements when it grows at the end, so references handed out by
    // informar stay valid.
    std::deque<std::ostringstream> missatges;
    std::ostringstream perdut;
};

// Values at every edge of the format: zeros, denormals, the normal range's
// ends, the float and double boundaries, infinities and NaNs of both kinds,
// signs and payload sizes.
std::vector<estes> casos_limit() {
    std::vector<estes> v;
    // Biased exponent fields, 16383 standing for 2^0. For instance 16383 - 150 is half the
    // smallest float subnormal, and 16383 + 128 is the first power of two beyond float.
    uint16_t exps[] = {0,           1,           2,           16383 - 1075, 16383 - 1074, 16383 - 1022,
                       16383 - 150, 16383 - 149, 16383 - 126, 16383 - 64,   16383 - 1,    16383,
                       16384,       16383 + 63,  16383 + 127, 16383 + 128,  16383 + 1023, 16383 + 1024,
                       0x7FFD,      0x7FFE};
    // A float keeps the top 24 bits, so bit 40 is its last and bit 39 is half a unit: enter | 1 <<
    // 39 ties down to even, enter | 3 << 39 ties up. A double drops 11 bits, which makes bit 10
    // its half unit and ~0 << 11 its largest significand.
    uint64_t mants[] = {enter,
                        enter | 1,
                        ~0ull,
                        enter | (1ull << 39),
                        enter | (1ull << 40),
                        enter | (3ull << 39),
                        enter | (1ull << 10),
                        enter | (0x7FFull),
                        ~0ull << 11,
                        0xC000000000000000ull};
    for (uint16_t e : exps)
        for (uint64_t m : mants) {
            // The shift clears the integer bit, which a true denormal must not have; enter becomes
            // 1 << 62.
            uint64_t mm = e == 0 ? m >> 1 : m;  // exponent field 0: a denormal
            v.push_back(compondre(e, mm));
            v.push_back(compondre(static_cast<uint16_t>(e | 0x8000), mm));
        }
    v.push_back(compondre(0, 1));
    v.push_back(compondre(0x8000, 1));
    v.push_back(compondre(0, 0));
    v.push_back(compondre(0x8000, 0));
    v.push_back(compondre(0x7FFF, enter));
    v.push_back(compondre(0xFFFF, enter));
    // Bit 62 tells the kinds apart: patterns starting with C or F are quiet, those starting with 8
    // or B signalling. Bit 40, set in the last one, is the lowest payload bit that a float store
    // keeps.
    uint64_t nans[] = {0xC000000000000000ull, 0xC000000000000001ull, 0xC000000000000002ull, 0xFFFFFFFFFFFFFFFFull,
                       0x8000000000000001ull, 0x8000000000000002ull, 0xBFFFFFFFFFFFFFFFull, 0xC000010000000000ull};
    for (uint64_t m : nans) {
        v.push_back(compondre(0x7FFF, m));
        v.push_back(compondre(0xFFFF, m));
    }
    return v;
}

TEST_F(EstesX87, CasosLimitIgualsALaMaquina) {
    std::vector<estes> v = casos_limit();
    Comparador c;
    // 422 values give 178084 ordered pairs, each tried with four operations. Both orders are
    // needed because subtraction and division are not symmetric.
    for (estes a : v)
        for (estes b : v)
            for (char op : {'+', '-', '*', '/'}) c.parella(op, a, b);
    for (estes a : v) {
        // parella stores only results, and an operation never yields a signalling NaN, so the raw
        // operands are stored here as well.
        c.desar(a);
        volatile long double x = natiu(a), r = std::sqrt(x);
        if (!mateixos_bits(arrel(a), de_natiu(r))) c.informar() << "sqrt of " << a;
    }
    EXPECT_EQ(c.diferencies, 0) << "of " << v.size() * v.size() << " pairs";
}

TEST_F(EstesX87, AmpliacionsIgualsALaMaquina) {
    std::mt19937_64 rng(nombre_env("MORVASK_ESTES_LLAVOR", 1));
    Comparador c;
    // Widening is exact except that a signalling NaN becomes quiet, which is why bits are
    // compared. The volatile source forces a real conversion at run time.
    auto provar_float = [&](uint32_t b) {
        volatile float f = float_de(b);
        volatile long double x = f;
        if (!mateixos_bits(estes(float_de(b)), de_natiu(x))) c.informar() << "widening float " << std::hex << b;
    };
    auto provar_double = [&](uint64_t b) {
        volatile double f = double_de(b);
        volatile long double x = f;
        if (!mateixos_bits(estes(double_de(b)), de_natiu(x))) c.informar() << "widening double " << std::hex << b;
    };
    auto provar_int = [&](int32_t n) {
        volatile int i = n;
        volatile long double x = i;
        if (!mateixos_bits(estes(n), de_natiu(x))) c.informar() << "widening int " << n;
    };
    for (uint32_t b : {0u, 0x80000000u, 1u, 0x807FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0x7F800000u, 0xFF800000u,
                       0x7F800001u, 0xFFBFFFFFu, 0x7FC00000u, 0xFFFFFFFFu})
        provar_float(b);
    for (uint64_t b : {0ull, 1ull, 0x000FFFFFFFFFFFFFull, 0x7FF0000000000001ull, 0xFFF8000000000000ull,
                       0x7FEFFFFFFFFFFFFFull, 0xFFF0000000000000ull})
        provar_double(b);
    for (int32_t n : {0, 1, -1, INT32_MAX, INT32_MIN, 1 << 30}) provar_int(n);
    for (int k = 0; k < 1000000; k++) {
        uint64_t r = rng();
        // The exponent fields' ends (subnormal, NaN) in one draw of eight.
        uint32_t fb = static_cast<uint32_t>(r);
        // Keeps the sign and fraction and forces the exponent field to all zeros or all ones:
        // 0x3FC00001 becomes 0x00400001, a subnormal, or 0x7FC00001, a NaN. The choice uses bits
        // of r above the 32 that form fb.
        if ((r >> 32) % 8 == 0) fb = (fb & 0x807FFFFFu) | ((r >> 40) % 2 ? 0x7F800000u : 0);
        provar_float(fb);
        uint64_t db = rng();
        if (r % 8 == 0) db = (db & 0x800FFFFFFFFFFFFFull) | ((r >> 3) % 2 ? 0x7FF0000000000000ull : 0);
        provar_double(db);
        // The shift of 0 to 30 places keeps the sign and spreads the integers over all magnitudes;
        // a shift of 30 leaves only -2 to 1.
        provar_int(static_cast<int32_t>(r >> 7) >> (r % 31));
    }
    EXPECT_EQ(c.diferencies, 0);
}

// A random operand: every exponent field, with extra weight on the ends of
// the range and on the float and double boundaries, and significands that
// are random, short (their low bits zero, so that exact results and ties
// are common) or runs of ones and zeros next to the rounding points.
class Generador {
  public:
    explicit Generador(uint64_t llavor) : rng(llavor) {}

    // Every case returns bit 63 set, as a normal value needs; valor shifts it away when it wants a
    // denormal.
    uint64_t mantissa() {
        uint64_t r = rng();
        switch (rng() % 6) {
            case 0: return enter | r;
            case 1: return (enter | r) & (~0ull << (rng() % 64));
            // A run of ones from the top: a shift of 40 leaves 24 ones, the largest float
            // significand.
            case 2: return ~0ull << (rng() % 64);
            case 3: return enter | (r >> (1 + rng() % 63));
            // One isolated bit, and half the time the lowest bit too. With bit 39 that is an exact
            // float tie, or a value just past it, which tells a correct sticky bit from a lost
            // one.
            case 4: return enter | (1ull << (rng() % 63)) | (r & 1);
            // Either nothing or a run of ones at the bottom, with the two lowest bits flipped at
            // random: values a few units from a power of two or from a rounding point.
            default: return enter | (((rng() % 2 ? ~0ull : 0) & (~0ull >> (1 + rng() % 63))) ^ (r & 3));
        }
    }

    int exponent_camp() {
        // The last two centres lie halfway to the ends of the range. Field 8192 is 2^-8191, whose
        // square is 2^-16382, the smallest normal; field 24574 is 2^8191, whose square is 2^16382,
        // close to overflow.
        static const int centres[] = {1,
                                      0x7FFE,
                                      16383,
                                      16383 - 126,
                                      16383 - 149,
                                      16383 + 127,
                                      16383 - 1022,
                                      16383 - 1074,
                                      16383 + 1023,
                                      16383 - 16382 / 2,
                                      16383 + 16383 / 2};
        if (rng() % 4 == 0) return 1 + static_cast<int>(rng() % 0x7FFE);
        int c = centres[rng() % (sizeof centres / sizeof centres[0])];
        // A spread of 70 either way exceeds the 64 bits of the significand. Around the centres 1
        // and 0x7FFE it leaves the normal range, so the result is clamped.
        return fitar(c + static_cast<int>(rng() % 141) - 70);
    }

    // Out of 64 draws, on average one is a zero, one an infinity, one a NaN, two are denormals and
    // the rest normal.
    estes valor() {
        uint16_t s = rng() % 2 ? 0x8000 : 0;
        uint32_t tria = rng() % 64;
        if (tria == 0) return compondre(s, 0);
        if (tria == 1) return compondre(s | 0x7FFF, enter);
        // Forcing either bit 62 or bit 0 keeps the fraction from being zero, which would make this
        // an infinity.
        if (tria == 2) return compondre(s | 0x7FFF, enter | (rng() >> 1) | (rng() % 2 ? 0x4000000000000000ull : 1));
        // A shift of at least 1 clears the integer bit, and one of at most 63 cannot lose it
        // altogether, so the denormal is never zero.
        if (tria <= 4) return compondre(s, mantissa() >> (1 + rng() % 63));
        return compondre(static_cast<uint16_t>(s | exponent_camp()), mantissa());
    }

    // b for a given a: its exponent near a's (alignment and cancellation in
    // a sum), or such that a product or quotient lands near a boundary.
    estes parella(char op, estes a) {
        estes b = valor();
        int ea = a.exponent & 0x7FFF;
        // Zeros, denormals, infinities and NaNs have no exponent to aim with, so the pair stays as
        // drawn.
        if (ea == 0 || ea == 0x7FFF || (b.exponent & 0x7FFF) == 0 || (b.exponent & 0x7FFF) == 0x7FFF) return b;
        int eb = b.exponent & 0x7FFF;
        switch (rng() % 3) {
            case 0: break;
            case 1:
                // A sum gets exponents up to 70 apart, covering every alignment shift and those
                // that push b out entirely. A product has field ea + eb - 16383 before
                // normalising, so eb is solved from a target: with ea = 100 and target 1, eb is
                // 16284. A quotient is solved likewise from ea - eb + 16383.
                if (op == '+' || op == '-')
                    eb = ea + static_cast<int>(rng() % 141) - 70;
                else
                    eb = (op == '*' ? exponent_camp() - ea + 16383 : ea - exponent_camp() + 16383);
                break;
            default:
                if (op == '+' || op == '-') {
                    eb = ea + static_cast<int>(rng() % 5) - 2;
                    // Copies the significand of a and changes only its low bits: a shift of 60
                    // leaves at most four different, so a difference cancels nearly everything. An
                    // unshifted draw may clear the integer bit, hence the next line.
                    b.mantissa = a.mantissa ^ (rng() >> (rng() % 64));
                    b.mantissa |= enter;
                } else {
                    eb = exponent_camp();
                }
        }
        // Clamping also keeps an aimed field that fell outside the range from spilling into the
        // sign bit, which is b's own.
        return compondre(static_cast<uint16_t>((b.exponent & 0x8000) | fitar(eb)), b.mantissa);
    }

  private:
    std::mt19937_64 rng;
    static int fitar(int e) { return e < 1 ? 1 : e > 0x7FFE ? 0x7FFE : e; }
};

void aleatori(char op, uint64_t llavor) {
    uint64_t n = nombre_env("MORVASK_ESTES_PARELLES", 3000000);
    // Multiplying by 16 leaves room for the number of each operation, so no two operations or
    // seeds share a sequence.
    Generador g(nombre_env("MORVASK_ESTES_LLAVOR", 0) * 16 + llavor);
    Comparador c;
    // Stops at the 21st difference, when messages are no longer kept.
    for (uint64_t k = 0; k < n && c.diferencies <= 20; k++) {
        estes a = g.valor();
        c.parella(op, a, g.parella(op, a));
    }
    EXPECT_EQ(c.diferencies, 0) << n << " pairs";
}

TEST_F(EstesX87, SumaAleatoria) { aleatori('+', 1); }
TEST_F(EstesX87, RestaAleatoria) { aleatori('-', 2); }
TEST_F(EstesX87, ProducteAleatori) { aleatori('*', 3); }
TEST_F(EstesX87, QuocientAleatori) { aleatori('/', 4); }

TEST_F(EstesX87, ArrelIEscalatAleatoris) {
    // Fixed seeds, independent of the environment variables: each run of a build tries the same
    // operands.
    Generador g(5);
    std::mt19937_64 rng(6);
    Comparador c;
    for (int k = 0; k < 300000; k++) {
        estes a = g.valor();
        volatile long double x = natiu(a);
        volatile long double r = std::sqrt(x);
        if (!mateixos_bits(arrel(a), de_natiu(r))) c.informar() << "sqrt of " << a;
        int n = static_cast<int>(rng() % 40001) - 20000;
        // Odd rounds replace the wide scale, which often overflows or underflows, by one of at
        // most 70 places, so that operands near the bottom of the range land among the denormals,
        // where scaling has to round.
        if (k % 2) n = static_cast<int>(rng() % 141) - 70;
        volatile long double l = std::ldexp(x, n);
        if (!mateixos_bits(escalar(a, n), de_natiu(l))) c.informar() << "ldexp of " << a << " by " << n;
    }
    EXPECT_EQ(c.diferencies, 0);
}

#endif

}  // namespace
