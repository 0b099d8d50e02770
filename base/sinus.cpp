#include "base/sinus.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

namespace morvask::base {

// Every double operation below must round once to double: no extended
// evaluation (x87 without SSE2) and no contraction into fused multiply-adds
// (the build passes -ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

namespace {

// An unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct doble {
    double hi, lo;
};

doble suma_exacta(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same for |a| >= |b|.
doble suma_rapida(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's split and product, exact without a fused multiply-add.
void partir(double a, double& h, double& l) {
    double t = 134217729.0 * a;
    h = t - (t - a);
    l = a - h;
}

doble producte_exacte(double a, double b) {
    double p = a * b, ah, al, bh, bl;
    partir(a, ah, al);
    partir(b, bh, bl);
    return {p, (((ah * bh - p) + ah * bl) + al * bh) + al * bl};
}

doble sumar(doble a, doble b) {
    doble s = suma_exacta(a.hi, b.hi), t = suma_exacta(a.lo, b.lo);
    s.lo += t.hi;
    s = suma_rapida(s.hi, s.lo);
    s.lo += t.lo;
    return suma_rapida(s.hi, s.lo);
}

doble multiplicar(doble a, doble b) {
    doble p = producte_exacte(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return suma_rapida(p.hi, p.lo);
}

// (-1)^k / (2k + 1)! and (-1)^k / (2k)! as double-double: on |r| <= 0.786
// the first term left out is below 2^-110 of the sum.
const doble coef_sin[15] = {
    {0x1p+0, 0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};
const doble coef_cos[16] = {
    {0x1p+0, 0},
    {-0x1p-1, 0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};

doble horner(const doble* c, int n, doble z) {
    doble p = c[n - 1];
    for (int k = n - 2; k >= 0; k--) p = sumar(multiplicar(p, z), c[k]);
    return p;
}

// pi / 2 in three parts of 30 bits and a fourth of 53 (together within
// 2^-145 of it): k times each of the first three is exact for k < 2^23.
const double mig_pi1 = 0x1.921fb54000000p+0, mig_pi2 = 0x1.10b4611800000p-30, mig_pi3 = 0x1.313198a000000p-61,
             mig_pi4 = 0x1.701b839a25205p-92;
const double dos_pi = 0x1.45f306dc9c883p-1;

doble oposat(doble a) { return {-a.hi, -a.lo}; }

// The sine of a finite nonzero float as double-double, its high part the
// correctly rounded sine (for |x| <= 1.6: checked).
doble sinus_doble(float x) {
    double v = x;
    bool negatiu = v < 0;
    double a = negatiu ? -v : v;

    // a = k pi/2 + r, |r| <= pi/4 (plus a rounding's worth).
    double k = std::floor(a * dos_pi + 0.5);
    doble r = suma_exacta(a - k * mig_pi1, -(k * mig_pi2));
    r = sumar(r, {-(k * mig_pi3), 0});
    r = sumar(r, oposat(producte_exacte(k, mig_pi4)));
    int quadrant = static_cast<int>(std::fmod(k, 4.0));

    doble z = multiplicar(r, r), s;
    if (quadrant % 2 == 0)
        s = multiplicar(r, horner(coef_sin, 15, z));
    else
        s = horner(coef_cos, 16, z);
    if (quadrant >= 2) s = oposat(s);
    return negatiu ? oposat(s) : s;
}

// NaN passes through quiet, an infinity gives the negative default NaN.
bool especial(float x, double& d) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    if ((b & 0x7F800000u) != 0x7F800000u) return false;
    uint64_t r = 0xFFF8000000000000ull;
    if (b & 0x007FFFFFu)
        r = (static_cast<uint64_t>(b >> 31) << 63) | 0x7FF8000000000000ull |
            (static_cast<uint64_t>(b & 0x007FFFFFu) << 29);
    std::memcpy(&d, &r, sizeof d);
    return true;
}

// The floats where the x86-64 C library's sin is the other neighbour of
// the exact sine, sorted, as differences of their bit patterns (a 0 is
// followed by a difference too large for 16 bits, in two halves).
const uint16_t diferencies_libc[] = {
#include "base/sinus_libc.inc"
};

std::vector<uint32_t> desplegar() {
    std::vector<uint32_t> v;
    uint32_t b = 0;
    size_t n = sizeof diferencies_libc / sizeof diferencies_libc[0];
    for (size_t k = 0; k < n; k++) {
        uint32_t d = diferencies_libc[k];
        if (d == 0 && k + 2 < n) {
            d = (static_cast<uint32_t>(diferencies_libc[k + 1]) << 16) | diferencies_libc[k + 2];
            k += 2;
        }
        if (d == 0) continue;
        b += d;
        v.push_back(b);
    }
    return v;
}

bool de_la_llista(float x) {
    static const std::vector<uint32_t> llista = desplegar();
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return std::binary_search(llista.begin(), llista.end(), b);
}

}  // namespace

double sinus_arrodonit(float x) {
    double d;
    if (especial(x, d)) return d;
    if (x == 0) return x;
    return sinus_doble(x).hi;
}

double sinus(float x) {
    double d;
    if (especial(x, d)) return d;
    if (x == 0) return x;
    doble s = sinus_doble(x);
    if (s.lo == 0 || !de_la_llista(x)) return s.hi;
    // The neighbour of hi on the side of the exact value, which lo gives.
    uint64_t b;
    std::memcpy(&b, &s.hi, sizeof b);
    bool enfora = (s.lo > 0) == (s.hi > 0);
    b = enfora ? b + 1 : b - 1;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

}  // namespace morvask::base
