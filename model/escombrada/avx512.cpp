// The vector kernels for AVX-512: eight doubles or sixteen floats at a
// time. This file is compiled with -mavx512f -mavx512vl -mavx512dq and runs
// only where the processor has them.
#include <immintrin.h>

#include "model/escombrada/nucli.h"

namespace morvask::model {

namespace {

struct Avx512 {
    typedef __m512d D;
    typedef __m256 F;
    static const int N = 8;
    static D load(const double* p) { return _mm512_loadu_pd(p); }
    // p[1] to p[N] and p[-1] to p[N - 2], from the loads of p and of the
    // vectors beside it, which the sweep's loops load anyway: a load across
    // two cache lines costs two, and the whole forecast ran 7 % faster.
    static D est(const double* p) {
        return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(_mm512_loadu_pd(p + 8)),
                                                       _mm512_castpd_si512(_mm512_loadu_pd(p)), 1));
    }
    static D oest(const double* p) {
        return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(_mm512_loadu_pd(p)),
                                                       _mm512_castpd_si512(_mm512_loadu_pd(p - 8)), 7));
    }
    static void store(double* p, D a) { _mm512_store_pd(p, a); }  // p on a 64-byte line
    // Eight floats from p as doubles.
    static D loadfd(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static D set1(double v) { return _mm512_set1_pd(v); }
    static D zero() { return _mm512_setzero_pd(); }
    static D add(D a, D b) { return _mm512_add_pd(a, b); }
    static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D fnmadd(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }
    static D menysquatre(D s3, D x) { return fnmadd(set1(4.0), x, s3); }  // s3 - 4x, rounded once
    // a where err is zero, b elsewhere.
    static D siexactes(D err, D a, D b) {
        return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(err, _mm512_setzero_pd(), _CMP_EQ_OQ), b, a);
    }
    static D abs(D a) { return _mm512_abs_pd(a); }
    static int zeros(D a) { return _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_EQ_OQ); }
    static int menors(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static F barrejaf(F a, F b, int quins) { return _mm256_mask_blend_ps(static_cast<__mmask8>(quins), a, b); }
    static F cvt(D a) { return _mm512_cvtpd_ps(a); }
    static F loadf(const float* p) { return _mm256_loadu_ps(p); }
    static void storef(float* p, F a) { _mm256_storeu_ps(p, a); }
    // Lanes whose float bits differ (so -0 and +0 differ).
    static int differents(F a, F b) { return _mm256_cmpneq_epi32_mask(_mm256_castps_si256(a), _mm256_castps_si256(b)); }
    // Whether any lane differs in either pair.
    static bool differents2(F a0, F b0, F a1, F b1) {
        const __mmask8 iguals0 = _mm256_cmpeq_epi32_mask(_mm256_castps_si256(a0), _mm256_castps_si256(b0));
        const __mmask8 iguals = _mm256_mask_cmpeq_epi32_mask(iguals0, _mm256_castps_si256(a1), _mm256_castps_si256(b1));
        return !_kortestc_mask8_u8(iguals, iguals);
    }
    // For the row bounds: eight floats as doubles, a mask of 64-bit lanes
    // as one of 32-bit lanes, and a where m is set and b elsewhere, each in
    // an instruction or two (the compiler's own conversions of these vector
    // types take them half by half).
    static void dobles(Floats a, Doubles& d) { d = (Doubles)_mm512_cvtps_pd((__m256)a); }
    static Signes signes(const Llargs& m) {
        return (Signes)_mm256_movm_epi32(_mm512_cmpneq_epi64_mask((__m512i)m, _mm512_setzero_si512()));
    }
    static void tria(Signes m, const Doubles& a, const Doubles& b, Doubles& r) {
        r = (Doubles)_mm512_mask_blend_pd(_mm256_cmpneq_epi32_mask((__m256i)m, _mm256_setzero_si256()), (__m512d)b,
                                          (__m512d)a);
    }
    // The bounds of a residual rr: rr -/+ (crel |rr| + cabs), each rounded
    // to nearest and then to float (marges.h, 2 and 3), with no margin where
    // rr is z (0 where the sums are exact, NaN elsewhere: never).
    static void limits(D rr, D z, D crel, D cabs, F& baix, F& dalt) {
        D marge = _mm512_fmadd_pd(abs(rr), crel, cabs);
        marge = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(rr, z, _CMP_NEQ_UQ), marge);
        baix = _mm512_cvtpd_ps(_mm512_sub_pd(rr, marge));
        dalt = _mm512_cvtpd_ps(_mm512_add_pd(rr, marge));
    }
    // a with the lanes in `quins` taken from b.
    static D barreja(D a, D b, int quins) { return _mm512_mask_blend_pd(static_cast<__mmask8>(quins), a, b); }
    static int nofinits(D K) {
        return static_cast<uint8_t>(~_mm512_cmp_pd_mask(K, _mm512_set1_pd(HUGE_VAL), _CMP_LT_OQ));
    }

    typedef __m512 G;
    typedef __m512i I;
    static const int M = 16;
    static G set1g(float v) { return _mm512_set1_ps(v); }
    static G loadg(const float* p) { return _mm512_loadu_ps(p); }
    static void storeg(float* p, G a) { _mm512_storeu_ps(p, a); }
    static G fmadd(G a, G b, G c) { return _mm512_fmadd_ps(a, b, c); }
    static G zerog() { return _mm512_setzero_ps(); }
    static G addg(G a, G b) { return _mm512_add_ps(a, b); }
    static G absg(G a) { return _mm512_abs_ps(a); }
    // The lanes from k on (the others zero).
    static G desdeg(G a, int k) { return _mm512_maskz_mov_ps(static_cast<__mmask16>(0xFFFFu << k), a); }
    static int nofinitsg(G a) {
        const __m512i exponent = _mm512_set1_epi32(0x7f800000);
        __m512i e = _mm512_and_si512(_mm512_castps_si512(a), exponent);
        return _mm512_cmpeq_epi32_mask(e, exponent);
    }
    static I zeroi() { return _mm512_setzero_si512(); }
    // The largest magnitudes of m and a, lane by lane, as float bits: one
    // range operation. It passes NaNs over (avancarfila marks the rows
    // where they arise).
    static I maxbits(I m, G a) { return _mm512_castps_si512(_mm512_range_ps(_mm512_castsi512_ps(m), a, 0x0B)); }
    static uint32_t hmax(I m) { return _mm512_reduce_max_epu32(m); }
    // The smallest magnitudes, zeros included, from +inf on; hmin gives
    // the bits of the smallest less one, and 0 for a zero.
    static I unsi() { return _mm512_set1_epi32(0x7f800000); }
    static I minbits(I m, G a) { return _mm512_castps_si512(_mm512_range_ps(_mm512_castsi512_ps(m), a, 0x0A)); }
    static uint32_t hmin(I m) {
        const uint32_t b = _mm512_reduce_min_epu32(m);
        return b == 0 ? 0 : b - 1;
    }
};

}  // namespace

// d * d in double is exact: 48 bits at most.
double escombradaavx512(Fil& f, const GridField& forc, GridField& resid) {
    return escombradabanda<Avx512>(f, forc, resid, static_cast<double>(f.d) * static_cast<double>(f.d));
}

}  // namespace morvask::model
