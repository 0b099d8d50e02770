// The vector kernels for AVX2 with fused multiply-add: four doubles or
// eight floats at a time. This file is compiled with -mavx2 -mfma and runs
// only where the processor has both.
#include <immintrin.h>

#include "model/escombrada/nucli.h"

namespace morvask::model {

namespace {

struct Avx2 {
    typedef __m256d D;
    typedef __m128 F;
    static const int N = 4;
    static D load(const double* p) { return _mm256_loadu_pd(p); }
    // (Formed from the aligned loads beside them, as the AVX-512 kernel
    // does, these measured 5 % slower on the whole forecast.)
    static D est(const double* p) { return _mm256_loadu_pd(p + 1); }
    static D oest(const double* p) { return _mm256_loadu_pd(p - 1); }
    static void store(double* p, D a) { _mm256_store_pd(p, a); }  // p on a 32-byte boundary
    // Four floats from p as doubles.
    static D loadfd(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static D set1(double v) { return _mm256_set1_pd(v); }
    static D zero() { return _mm256_setzero_pd(); }
    static D add(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D fnmadd(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }
    static D menysquatre(D s3, D x) { return fnmadd(set1(4.0), x, s3); }  // s3 - 4x, rounded once
    // a where err is zero, b elsewhere.
    static D siexactes(D err, D a, D b) {
        return _mm256_blendv_pd(b, a, _mm256_cmp_pd(err, _mm256_setzero_pd(), _CMP_EQ_OQ));
    }
    static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static int zeros(D a) { return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ)); }
    static int menors(D a, D b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LT_OQ)); }
    static F barrejaf(F a, F b, int quins) {
        const __m128i bit = _mm_setr_epi32(1, 2, 4, 8);
        __m128i m = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(quins), bit), bit);
        return _mm_blendv_ps(a, b, _mm_castsi128_ps(m));
    }
    static F cvt(D a) { return _mm256_cvtpd_ps(a); }
    static F loadf(const float* p) { return _mm_loadu_ps(p); }
    static void storef(float* p, F a) { _mm_storeu_ps(p, a); }
    // Lanes whose float bits differ (so -0 and +0 differ).
    static int differents(F a, F b) {
        return ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)))) & 0xF;
    }
    // Whether any lane differs in either pair.
    static bool differents2(F a0, F b0, F a1, F b1) { return (differents(a0, b0) | differents(a1, b1)) != 0; }
    // For the row bounds: eight floats as doubles, a mask of 64-bit lanes
    // as one of 32-bit lanes, and a where m is set and b elsewhere.
    static void dobles(Floats a, Doubles& d) { d = __builtin_convertvector(a, Doubles); }
    static Signes signes(const Llargs& m) { return __builtin_convertvector(m, Signes); }
    static void tria(Signes m, const Doubles& a, const Doubles& b, Doubles& r) {
        r = __builtin_convertvector(m, Llargs) ? a : b;
    }
    // The bounds of a residual rr: rr -/+ (crel |rr| + cabs), each rounded
    // to nearest and then to float (marges.h, 2 and 3), with no margin where
    // rr is z (0 where the sums are exact, NaN elsewhere: never).
    static void limits(D rr, D z, D crel, D cabs, F& baix, F& dalt) {
        D marge = _mm256_fmadd_pd(abs(rr), crel, cabs);
        marge = _mm256_and_pd(_mm256_cmp_pd(rr, z, _CMP_NEQ_UQ), marge);
        baix = _mm256_cvtpd_ps(_mm256_sub_pd(rr, marge));
        dalt = _mm256_cvtpd_ps(_mm256_add_pd(rr, marge));
    }
    // a with the lanes in `quins` taken from b.
    static D barreja(D a, D b, int quins) {
        const __m256i bit = _mm256_setr_epi64x(1, 2, 4, 8);
        __m256i m = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(quins), bit), bit);
        return _mm256_blendv_pd(a, b, _mm256_castsi256_pd(m));
    }
    static int nofinits(D K) {
        return ~_mm256_movemask_pd(_mm256_cmp_pd(K, _mm256_set1_pd(HUGE_VAL), _CMP_LT_OQ)) & 0xF;
    }

    typedef __m256 G;
    typedef __m256i I;
    static const int M = 8;
    static G set1g(float v) { return _mm256_set1_ps(v); }
    static G loadg(const float* p) { return _mm256_loadu_ps(p); }
    static void storeg(float* p, G a) { _mm256_storeu_ps(p, a); }
    static G fmadd(G a, G b, G c) { return _mm256_fmadd_ps(a, b, c); }
    static G zerog() { return _mm256_setzero_ps(); }
    static G addg(G a, G b) { return _mm256_add_ps(a, b); }
    static G absg(G a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    // The lanes from k on (the others zero).
    static G desdeg(G a, int k) {
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(k - 1))));
    }
    static int nofinitsg(G a) {
        const __m256i exponent = _mm256_set1_epi32(0x7f800000);
        __m256i e = _mm256_and_si256(_mm256_castps_si256(a), exponent);
        return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(e, exponent)));
    }
    static I zeroi() { return _mm256_setzero_si256(); }
    static I maxbits(I m, G a) {
        return _mm256_max_epu32(m, _mm256_and_si256(_mm256_castps_si256(a), _mm256_set1_epi32(0x7fffffff)));
    }
    static uint32_t hmax(I m) {
        __m128i a = _mm_max_epu32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
        a = _mm_max_epu32(a, _mm_shuffle_epi32(a, 0x4E));
        a = _mm_max_epu32(a, _mm_shuffle_epi32(a, 0xB1));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(a));
    }
    // Magnitude bits less one: zeros wrap to the largest value.
    static I unsi() { return _mm256_set1_epi32(-1); }
    static I minbits(I m, G a) {
        __m256i b = _mm256_and_si256(_mm256_castps_si256(a), _mm256_set1_epi32(0x7fffffff));
        return _mm256_min_epu32(m, _mm256_sub_epi32(b, _mm256_set1_epi32(1)));
    }
    static uint32_t hmin(I m) {
        __m128i a = _mm_min_epu32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
        a = _mm_min_epu32(a, _mm_shuffle_epi32(a, 0x4E));
        a = _mm_min_epu32(a, _mm_shuffle_epi32(a, 0xB1));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(a));
    }
};

}  // namespace

// d * d in double is exact: 48 bits at most.
double escombradaavx2(Fil& f, const GridField& forc, GridField& resid) {
    return escombradabanda<Avx2>(f, forc, resid, static_cast<double>(f.d) * static_cast<double>(f.d));
}

}  // namespace morvask::model
