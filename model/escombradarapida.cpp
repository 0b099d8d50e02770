#include "model/escombradarapida.h"

#include <cmath>
#include <cstring>

#include "model/escombrades.h"
#include "model/estat.h"
#include "model/residu.h"

Recompte recompte;

// Working state of the vector kernels (see escombrada_vector.h).
alignas(64) double Xd[MIDA][AMPLE];
alignas(64) double forcd[MIDA][AMPLE];
uint32_t maxfila[MIDA];
uint32_t maxmarc[MIDA];

static float residuestes(int i, int j) {
    recompte.residus++;
    return residu(i, j);
}

static float avancarestes(float x, float r) {
    recompte.valors++;
    return avancar(x, r);
}

void residusestesos(float* v, int i, int j, int quins, int n) {
    for (int k = 0; k < n; k++)
        if (quins & (1 << k)) v[k] = residuestes(i, j + k);
}

void avancarnofinits(float* v, const float* x, const float* r, int quins, int n) {
    for (int k = 0; k < n; k++)
        if (quins & (1 << k)) v[k] = avancarestes(x[k], r[k]);
}

namespace {

Cami millorcami() {
#if defined(MORVASK_VECTORS)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
        return Cami::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Cami::avx2;
#endif
    return Cami::portable;
}

Cami triat = millorcami();

Cami cami() { return triat; }

uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

float desbits(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Bits of the largest magnitude in p[j0..j1]; 0x7f800000 or more when a
// value is infinite or NaN. Comparing the bits of magnitudes compares the
// magnitudes.
uint32_t maxbits(const float* p, int j0, int j1) {
    uint32_t m = 0;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = bits(p[j]) & 0x7fffffffu;
        m = b > m ? b : m;
    }
    return m;
}

uint32_t mesgran(uint32_t a, uint32_t b) { return a > b ? a : b; }

// Portable path: one point at a time in double, with the point's own bound.
float residuportable(int i, int j, double d2) {
    double s1 = static_cast<double>(X[i + 1][j]) + static_cast<double>(X[i - 1][j]);
    double s2 = s1 + static_cast<double>(X[i][j + 1]);
    double s3 = s2 + static_cast<double>(X[i][j - 1]);
    double t4 = s3 - static_cast<double>(X[i][j]) * 4.0;
    double p = d2 * static_cast<double>(forc[i][j]);
    double r = t4 - p;
    double K = ((std::fabs(s1) + std::fabs(s2)) + (std::fabs(s3) + std::fabs(t4))) +
               (std::fabs(p) + std::fabs(r));
    double e = K * MARGE;
    float baix = static_cast<float>(r - e), alt = static_cast<float>(r + e);
    if (K < HUGE_VAL && bits(baix) == bits(alt)) return baix;
    return residuestes(i, j);
}

double residusportable(int i, int j0, int j1, double d2) {
    double suma = 0.0;
    for (int j = j0; j <= j1; j++) {
        float r = residuportable(i, j, d2);
        resid[i][j] = r;
        suma += std::fabs(static_cast<double>(r));
    }
    return suma;
}

uint32_t avancarportable(int i, int j0, int j1) {
    for (int j = j0; j <= j1; j++) {
        float x = X[i][j], r = resid[i][j];
        // Double rounding through double is harmless for one operation on
        // two floats.
        float nou = static_cast<float>(static_cast<double>(x) + static_cast<double>(r) * 0.25);
        if (!std::isfinite(nou)) nou = avancarestes(x, r);
        X[i][j] = nou;
    }
    return 0;  // the portable path keeps no row maxima
}

// The vector kernels take rows of at least one vector's width (8 doubles,
// 16 floats); narrower grids take the portable path.
double residusfila(Cami c, int i, double d2, double ecota) {
#if defined(MORVASK_VECTORS)
    if (c == Cami::avx512 && cols - 2 >= 16) return residusavx512(i, 2, cols - 1, d2, ecota);
    if (c != Cami::portable && cols - 2 >= 8) return residusavx2(i, 2, cols - 1, d2, ecota);
#endif
    (void)c;
    (void)ecota;
    return residusportable(i, 2, cols - 1, d2);
}

uint32_t avancarfila(Cami c, int i) {
#if defined(MORVASK_VECTORS)
    if (c == Cami::avx512 && cols - 2 >= 16) return avancaravx512(i, 2, cols - 1);
    if (c != Cami::portable && cols - 2 >= 8) return avancaravx2(i, 2, cols - 1);
#endif
    (void)c;
    return avancarportable(i, 2, cols - 1);
}

// The largest magnitude of forc on each row, which a solve does not change.
uint32_t maxforc[MIDA];

// MARGE times a bound of every intermediate magnitude of the residuals of
// row i: with M the largest |X| on rows i - 1 to i + 1 and P that of
// d2 forc on row i, the sums reach 2M, 3M, 4M and 8M, the product P, the
// residual 8M + P: 25M + 2P in all, and 26M + 3P leaves room for the
// roundings. Infinite when a value is not finite.
double ecotafila(int i, double d2) {
    uint32_t m = mesgran(mesgran(maxfila[i - 1], maxfila[i]), maxfila[i + 1]);
    if (m >= 0x7f800000u || maxforc[i] >= 0x7f800000u) return HUGE_VAL;
    double P = d2 * static_cast<double>(desbits(maxforc[i]));
    return (26.0 * static_cast<double>(desbits(m)) + 3.0 * P) * MARGE;
}

}  // namespace

bool escombradavectorial() { return cami() != Cami::portable; }

Cami camiescombrada() { return triat; }

bool triarcami(Cami c) {
    Cami millor = millorcami();
    bool possible = c == Cami::portable || c == millor || (c == Cami::avx2 && millor == Cami::avx512);
    if (possible) triat = c;
    return possible;
}

void prepararescombrades() {
    if (cami() == Cami::portable) return;
    for (int i = 1; i <= files; i++) {
        for (int j = 1; j <= cols; j++) {
            xd(i)[j] = X[i][j];
            fd(i)[j] = forc[i][j];
        }
        maxmarc[i] = mesgran(bits(X[i][1]) & 0x7fffffffu, bits(X[i][cols]) & 0x7fffffffu);
        maxfila[i] = maxbits(X[i], 1, cols);
        maxforc[i] = maxbits(forc[i], 2, cols - 1);
    }
}

float sumaresidus() {
    recompte.sumes++;
    float suma = 0.0f;
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++) suma = acumular(suma, resid[i][j]);
    return suma;
}

bool escombradarapida() {
    const double llindar = 0.001;
    if (files < 3 || cols < 3) return false;  // no interior: the sum is 0
    const double d2 = static_cast<double>(d) * static_cast<double>(d);  // exact
    const Cami c = cami();
    // Residuals row by row, each from X as it stands before the sweep. A
    // row is advanced once the row above it has its residuals, since no
    // later residual reads it; its new maximum then serves the next sweep.
    double suma = 0.0;
    for (int i = 2; i <= files - 1; i++) {
        suma += residusfila(c, i, d2, ecotafila(i, d2));
        if (i >= 3) maxfila[i - 1] = mesgran(avancarfila(c, i - 1), maxmarc[i - 1]);
    }
    maxfila[files - 1] = mesgran(avancarfila(c, files - 1), maxmarc[files - 1]);
    recompte.punts += static_cast<int64_t>(files - 2) * (cols - 2);

    if (std::isnan(suma)) return false;  // the float sum is NaN too
    const double n = static_cast<double>(files - 2) * (cols - 2);
    const double marge = 1.0 + 2.0 * n / 16777216.0;
    if (suma > llindar * marge) return true;
    if (suma < llindar / marge) return false;
    return sumaresidus() > llindar;
}
