#include "base/estes.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace morvask::base {

namespace {

const int biaix = 16383;
const uint16_t exp_max = 0x7FFF;
const uint64_t bit_enter = 0x8000000000000000ull;
const uint64_t bit_quiet = 0x4000000000000000ull;

// The x87 "real indefinite": negative, quiet, significand 0xC000...0.
estes indefinit() { return compondre(0xFFFF, bit_enter | bit_quiet); }

bool signe(estes v) { return (v.exponent & 0x8000) != 0; }
int camp_exp(estes v) { return v.exponent & exp_max; }
bool es_zero(estes v) { return camp_exp(v) == 0 && v.mantissa == 0; }

estes zero(bool negatiu) { return compondre(negatiu ? 0x8000 : 0, 0); }
estes infinit(bool negatiu) { return compondre(negatiu ? 0xFFFF : exp_max, bit_enter); }

// Portable leading-zero count, so that every machine runs the same code.
int zeros_davant(uint64_t x) {
    int n = 0;
    if (x == 0) return 64;
    if (!(x & 0xFFFFFFFF00000000ull)) {
        n += 32;
        x <<= 32;
    }
    if (!(x & 0xFFFF000000000000ull)) {
        n += 16;
        x <<= 16;
    }
    if (!(x & 0xFF00000000000000ull)) {
        n += 8;
        x <<= 8;
    }
    if (!(x & 0xF000000000000000ull)) {
        n += 4;
        x <<= 4;
    }
    if (!(x & 0xC000000000000000ull)) {
        n += 2;
        x <<= 2;
    }
    if (!(x & 0x8000000000000000ull)) n += 1;
    return n;
}

// A finite nonzero value as m 2^(e - 63), m with its bit 63 set.
struct desglossat {
    bool negatiu;
    int e;
    uint64_t m;
};

desglossat desglossar(estes v) {
    desglossat d;
    d.negatiu = signe(v);
    int c = camp_exp(v);
    if (c == 0) {
        // A denormal has the scale of the smallest exponent.
        int s = zeros_davant(v.mantissa);
        d.m = v.mantissa << s;
        d.e = 1 - biaix - s;
    } else {
        d.m = v.mantissa;
        d.e = c - biaix;
    }
    return d;
}

// (hi, lo) shifted right by n, the bits shifted out or-ed into bit 0 so
// that the rounding still sees them.
void desplacar_dreta(uint64_t& hi, uint64_t& lo, int n) {
    if (n <= 0) return;
    if (n >= 128) {
        lo = (hi | lo) != 0;
        hi = 0;
    } else if (n >= 64) {
        uint64_t fora = lo | (n > 64 ? hi << (128 - n) : 0);
        lo = (n == 64 ? hi : hi >> (n - 64)) | (fora != 0);
        hi = 0;
    } else {
        uint64_t fora = lo << (64 - n);
        lo = (lo >> n) | (hi << (64 - n)) | (fora != 0);
        hi >>= n;
    }
}

// Rounds (hi 2^64 + lo) 2^(e - 127), hi with its bit 63 set, to the
// extended format: 64 bits, ties to even; below the normal range the value
// is denormalised and rounded once; beyond it, an infinity.
estes arrodonir(bool negatiu, int e, uint64_t hi, uint64_t lo) {
    int c = e + biaix;
    if (c <= 0) {
        desplacar_dreta(hi, lo, 1 - c);
        c = 0;
    }
    bool amunt = (lo & bit_enter) && ((lo & ~bit_enter) || (hi & 1));
    if (amunt) {
        hi++;
        if (hi == 0) {
            hi = bit_enter;
            c++;
        }
    }
    // A denormal that rounds up to 2^63 is the smallest normal.
    if (c == 0 && (hi & bit_enter)) c = 1;
    if (c >= exp_max) return infinit(negatiu);
    if (hi == 0) return zero(negatiu);
    return compondre(static_cast<uint16_t>((negatiu ? 0x8000 : 0) | c), hi);
}

// The x87 rule for NaN operands: the one with the larger significand
// (a quiet NaN always beats a signalling one, having bit 62 set), the
// positive one when they are equal, returned quiet.
estes propagar(estes a, estes b) {
    estes r;
    if (!es_nan(b))
        r = a;
    else if (!es_nan(a))
        r = b;
    else if (a.mantissa != b.mantissa)
        r = a.mantissa > b.mantissa ? a : b;
    else
        r = signe(a) ? b : a;
    r.mantissa |= bit_quiet;
    return r;
}

estes sumar(estes a, estes b, bool restar) {
    if (es_nan(a) || es_nan(b)) return propagar(a, b);
    bool sa = signe(a), sb = signe(b) != restar;
    if (camp_exp(a) == exp_max) {
        if (camp_exp(b) == exp_max && sa != sb) return indefinit();
        return a;
    }
    if (camp_exp(b) == exp_max) return infinit(sb);
    bool za = es_zero(a), zb = es_zero(b);
    // An exact zero sum is +0 in round to nearest unless both are -0.
    if (za && zb) return zero(sa && sb);
    if (za) return compondre(static_cast<uint16_t>((b.exponent & exp_max) | (sb ? 0x8000 : 0)), b.mantissa);
    if (zb) return a;

    desglossat x = desglossar(a), y = desglossar(b);
    y.negatiu = sb;
    if (x.e < y.e || (x.e == y.e && x.m < y.m)) {
        desglossat t = x;
        x = y;
        y = t;
    }
    uint64_t hi = x.m, lo = 0, bhi = y.m, blo = 0;
    desplacar_dreta(bhi, blo, x.e - y.e);
    int e = x.e;
    if (x.negatiu == y.negatiu) {
        lo += blo;
        uint64_t carry_lo = lo < blo;
        uint64_t h = hi + bhi;
        bool carry = h < hi;
        h += carry_lo;
        carry = carry || h < carry_lo;
        hi = h;
        if (carry) {
            desplacar_dreta(hi, lo, 1);
            hi |= bit_enter;
            e++;
        }
    } else {
        uint64_t borrow = lo < blo;
        lo -= blo;
        hi = hi - bhi - borrow;
        if (hi == 0 && lo == 0) return zero(false);
        int n = hi ? zeros_davant(hi) : 64 + zeros_davant(lo);
        if (n >= 64) {
            hi = lo << (n - 64);
            lo = 0;
        } else if (n > 0) {
            hi = (hi << n) | (lo >> (64 - n));
            lo <<= n;
        }
        e -= n;
    }
    return arrodonir(x.negatiu, e, hi, lo);
}

// The full 128-bit product of two 64-bit integers, by 32-bit halves.
void multiplicar64(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mig = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mig << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mig >> 32);
}

// (u1 2^64 + u0) / v for v with its bit 63 set and u1 < v, by two 64-by-32
// digit steps with the quotient digit estimate corrected (at most twice
// each), leaving the remainder in r.
uint64_t dividir128(uint64_t u1, uint64_t u0, uint64_t v, uint64_t& r) {
    const uint64_t base = 1ull << 32;
    uint64_t vn1 = v >> 32, vn0 = v & 0xFFFFFFFFu;
    uint64_t un1 = u0 >> 32, un0 = u0 & 0xFFFFFFFFu;
    uint64_t q1 = u1 / vn1, rhat = u1 - q1 * vn1;
    while (q1 >= base || q1 * vn0 > ((rhat << 32) | un1)) {
        q1--;
        rhat += vn1;
        if (rhat >= base) break;
    }
    uint64_t un21 = (u1 << 32) + un1 - q1 * v;
    uint64_t q0 = un21 / vn1;
    rhat = un21 - q0 * vn1;
    while (q0 >= base || q0 * vn0 > ((rhat << 32) | un0)) {
        q0--;
        rhat += vn1;
        if (rhat >= base) break;
    }
    r = (un21 << 32) + un0 - q0 * v;
    return (q1 << 32) + q0;
}

int comparar(estes a, estes b) {
    // -1, 0, 1, or 2 when unordered.
    if (es_nan(a) || es_nan(b)) return 2;
    bool za = es_zero(a), zb = es_zero(b);
    if (za && zb) return 0;
    bool sa = signe(a) && !za, sb = signe(b) && !zb;
    if (sa != sb) return sa ? -1 : 1;
    int ca = camp_exp(a), cb = camp_exp(b);
    int magnitud = ca != cb ? (ca < cb ? -1 : 1) : a.mantissa != b.mantissa ? (a.mantissa < b.mantissa ? -1 : 1) : 0;
    return sa ? -magnitud : magnitud;
}

// Bits of the float (fraccio 23, biaix_b 127) or double (52, 1023) that
// the x87 store gives: rounded once to p = fraccio + 1 bits, subnormal
// below the normal range, infinite beyond it; a NaN keeps its sign and the
// top bits of its payload, and is quiet.
uint64_t a_binari(estes v, int fraccio, int biaix_b) {
    uint64_t s = signe(v) ? 1ull << (fraccio + (fraccio == 23 ? 8 : 11)) : 0;
    uint64_t exp_inf = (fraccio == 23 ? 0xFFull : 0x7FFull) << fraccio;
    if (es_nan(v)) return s | exp_inf | (1ull << (fraccio - 1)) | ((v.mantissa << 1) >> (64 - fraccio));
    if (es_infinit(v)) return s | exp_inf;
    if (es_zero(v)) return s;
    desglossat d = desglossar(v);
    int p = fraccio + 1, emin = 1 - biaix_b;
    int despl = 64 - p + (d.e < emin ? emin - d.e : 0);
    uint64_t q;
    if (despl > 64) {
        q = 0;
    } else if (despl == 64) {
        q = d.m > bit_enter;
    } else {
        q = d.m >> despl;
        uint64_t resta = d.m & ((1ull << despl) - 1), mig = 1ull << (despl - 1);
        if (resta > mig || (resta == mig && (q & 1))) q++;
    }
    if (d.e < emin) return s | q;  // q = 2^(p-1) lands on the smallest normal
    int e = d.e;
    if (q >> p) {
        q >>= 1;
        e++;
    }
    if (e > biaix_b) return s | exp_inf;
    return s | (static_cast<uint64_t>(e + biaix_b) << fraccio) | (q & ((1ull << fraccio) - 1));
}

// The x87 load of a float or double from its bits.
estes de_binari(uint64_t bits, int fraccio, int amplada_exp) {
    int biaix_b = (1 << (amplada_exp - 1)) - 1;
    bool negatiu = (bits >> (fraccio + amplada_exp)) & 1;
    int c = static_cast<int>((bits >> fraccio) & ((1u << amplada_exp) - 1));
    uint64_t f = bits & ((1ull << fraccio) - 1);
    uint16_t s = negatiu ? 0x8000 : 0;
    if (c == (1 << amplada_exp) - 1) {
        if (f == 0) return infinit(negatiu);
        return compondre(s | exp_max, bit_enter | bit_quiet | (f << (63 - fraccio)));
    }
    if (c == 0) {
        if (f == 0) return zero(negatiu);
        int z = zeros_davant(f);
        return compondre(static_cast<uint16_t>(s | (1 - biaix_b - (z - (63 - fraccio)) + biaix)), f << z);
    }
    return compondre(static_cast<uint16_t>(s | (c - biaix_b + biaix)), bit_enter | (f << (63 - fraccio)));
}

}  // namespace

estes::estes(int v) {
    if (v == 0) {
        *this = zero(false);
        return;
    }
    bool negatiu = v < 0;
    uint64_t m = negatiu ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
    int z = zeros_davant(m);
    *this = compondre(static_cast<uint16_t>((negatiu ? 0x8000 : 0) | (63 - z + biaix)), m << z);
}

estes::estes(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    *this = de_binari(b, 23, 8);
}

estes::estes(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    *this = de_binari(b, 52, 11);
}

estes operator+(estes a, estes b) { return sumar(a, b, false); }
estes operator-(estes a, estes b) { return sumar(a, b, true); }

estes operator*(estes a, estes b) {
    if (es_nan(a) || es_nan(b)) return propagar(a, b);
    bool negatiu = signe(a) != signe(b);
    bool ia = camp_exp(a) == exp_max, ib = camp_exp(b) == exp_max;
    bool za = es_zero(a), zb = es_zero(b);
    if ((ia && zb) || (ib && za)) return indefinit();
    if (ia || ib) return infinit(negatiu);
    if (za || zb) return zero(negatiu);
    desglossat x = desglossar(a), y = desglossar(b);
    uint64_t hi, lo;
    multiplicar64(x.m, y.m, hi, lo);
    int e = x.e + y.e + 1;
    if (!(hi & bit_enter)) {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        e--;
    }
    return arrodonir(negatiu, e, hi, lo);
}

estes operator/(estes a, estes b) {
    if (es_nan(a) || es_nan(b)) return propagar(a, b);
    bool negatiu = signe(a) != signe(b);
    bool ia = camp_exp(a) == exp_max, ib = camp_exp(b) == exp_max;
    bool za = es_zero(a), zb = es_zero(b);
    if ((ia && ib) || (za && zb)) return indefinit();
    if (ia || zb) return infinit(negatiu);
    if (ib || za) return zero(negatiu);
    desglossat x = desglossar(a), y = desglossar(b);
    // A 128-bit quotient with its bit 127 set; a nonzero remainder is
    // or-ed into its bit 0, far below the rounding position.
    uint64_t r, hi, lo;
    int e = x.e - y.e;
    if (x.m >= y.m)
        hi = dividir128(x.m >> 1, x.m << 63, y.m, r);
    else {
        hi = dividir128(x.m, 0, y.m, r);
        e--;
    }
    lo = dividir128(r, 0, y.m, r);
    lo |= r != 0;
    return arrodonir(negatiu, e, hi, lo);
}

bool operator==(estes a, estes b) { return comparar(a, b) == 0; }
bool operator<(estes a, estes b) { return comparar(a, b) == -1; }
bool operator<=(estes a, estes b) {
    int c = comparar(a, b);
    return c == -1 || c == 0;
}

float estes_a_float(estes v) {
    uint32_t b = static_cast<uint32_t>(a_binari(v, 23, 127));
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

double estes_a_double(estes v) {
    uint64_t b = a_binari(v, 52, 1023);
    double f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

estes arrel(estes v) {
    if (es_nan(v)) return propagar(v, v);
    if (es_zero(v)) return v;
    if (signe(v)) return indefinit();
    if (es_infinit(v)) return v;
    desglossat d = desglossar(v);
    // The root of M = m 2^64 (e odd) or m 2^63 (e even), digit by digit:
    // R = floor(sqrt(M)) has 64 bits, and no root lies on a tie.
    bool senar = (d.e & 1) != 0;
    uint64_t mhi = senar ? d.m : d.m >> 1, mlo = senar ? 0 : d.m << 63;
    uint64_t rem_hi = 0, rem_lo = 0, arr = 0;
    for (int k = 0; k < 64; k++) {
        rem_hi = (rem_hi << 2) | (rem_lo >> 62);
        rem_lo = (rem_lo << 2) | (mhi >> 62);
        mhi = (mhi << 2) | (mlo >> 62);
        mlo <<= 2;
        // trial = 4 arr + 1, as 128 bits.
        uint64_t t_hi = arr >> 62, t_lo = (arr << 2) | 1;
        arr <<= 1;
        if (rem_hi > t_hi || (rem_hi == t_hi && rem_lo >= t_lo)) {
            uint64_t borrow = rem_lo < t_lo;
            rem_lo -= t_lo;
            rem_hi = rem_hi - t_hi - borrow;
            arr |= 1;
        }
    }
    // M - R^2 > R means the root lies above R + 1/2.
    bool mes = rem_hi != 0 || rem_lo > arr;
    uint64_t lo = mes ? bit_enter | 1 : (rem_lo != 0);
    int e = senar ? (d.e - 1) / 2 : d.e / 2;
    return arrodonir(false, e, arr, lo);
}

estes escalar(estes v, int n) {
    if (es_nan(v)) return propagar(v, v);
    if (es_zero(v) || es_infinit(v)) return v;
    desglossat d = desglossar(v);
    if (n > 40000) n = 40000;
    if (n < -40000) n = -40000;
    return arrodonir(d.negatiu, d.e + n, d.m, 0);
}

std::ostream& operator<<(std::ostream& o, estes v) {
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%016llx (%.17g)", static_cast<unsigned>(v.exponent),
                  static_cast<unsigned long long>(v.mantissa), estes_a_double(v));
    return o << text;
}

}  // namespace morvask::base
