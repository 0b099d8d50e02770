#include "model/escombrada/rapida.h"

#include <cmath>
#include <cstring>

#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/estat.h"
#include "model/relaxacio.h"
#include "model/residu.h"

namespace {

// The sweep's own working state (see taules.h), for the whole run.
Taules taules;

}  // namespace

Recompte recomptes() { return taules.recompte; }
void reiniciarrecomptes() { taules.recompte = Recompte{}; }

// The residual at (i, j) in extended precision, from the working copy.
void residusestesos(Taules& t, const GridField& forc, float* v, int i, int j, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        t.recompte.residus++;
        const int c = j + k;
        v[k] = residude(xf(t, i + 1)[c], xf(t, i - 1)[c], xf(t, i)[c + 1], xf(t, i)[c - 1], xf(t, i)[c],
                        forc[i][c]);
    }
}

void avancarnofinits(Taules& t, float* v, const float* x, const float* r, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        t.recompte.valors++;
        v[k] = avancar(x[k], r[k]);
    }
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

// The path for the current grid: the vector kernels take rows of at
// least one vector (8 doubles for AVX2, 16 floats for AVX-512); narrower
// grids, and builds or processors without the kernels, take the
// straightforward sweep (one point at a time, double arithmetic with its
// certificate is no faster than the extended evaluation itself).
Cami cami() {
    if (triat == Cami::avx512 && cols - 2 >= 16) return Cami::avx512;
    if (triat != Cami::portable && cols - 2 >= 8) return Cami::avx2;
    return Cami::portable;
}

uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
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

// The same for the smallest nonzero magnitude, less one (0xffffffff when
// every value is zero: the subtraction wraps).
uint32_t minbits(const float* p, int j0, int j1) {
    uint32_t m = 0xffffffffu;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = (bits(p[j]) & 0x7fffffffu) - 1u;
        m = b < m ? b : m;
    }
    return m;
}

uint32_t mesgran(uint32_t a, uint32_t b) { return a > b ? a : b; }
uint32_t mespetit(uint32_t a, uint32_t b) { return a < b ? a : b; }

}  // namespace

Cami camiescombrada() { return triat; }

bool triarcami(Cami c) {
    Cami millor = millorcami();
    bool possible = c == Cami::portable || c == millor || (c == Cami::avx2 && millor == Cami::avx512);
    if (possible) triat = c;
    return possible;
}

void prepararescombrades(const GridField& forc) {
    if (cami() == Cami::portable) return;
    Taules& t = taules;
    for (int i = 1; i <= files; i++) {
        for (int j = 1; j <= cols; j++) {
            xf(t, i)[j] = X[i][j];
            forcd(t, i)[j] = forc[i][j];
        }
        t.maxmarc[i] = mesgran(bits(X[i][1]) & 0x7fffffffu, bits(X[i][cols]) & 0x7fffffffu);
        t.maxint[i] = maxbits(X[i], 2, cols - 1);
        t.minmarc[i] = mespetit(minbits(X[i], 1, 1), minbits(X[i], cols, cols));
        t.minint[i] = minbits(X[i], 2, cols - 1);
        t.maxforc[i] = maxbits(forc[i], 2, cols - 1);
    }
}

void tancarescombrades() {
    if (cami() == Cami::portable) return;
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) X[i][j] = xf(taules, i)[j];
}

float sumaresidus(const GridField& resid) {
    taules.recompte.sumes++;
    float suma = 0.0f;
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++) suma = acumular(suma, resid[i][j]);
    return suma;
}

// The decision from the lane sums: marges.h, 7.
bool escombradarapida(const GridField& forc, GridField& resid) {
    const double llindar = 0.001;
    if (files < 3 || cols < 3) return false;  // no interior: the sum is 0
    double suma;
    switch (cami()) {
#if defined(MORVASK_VECTORS)
        case Cami::avx512: suma = escombradaavx512(taules, forc, resid); break;
        case Cami::avx2: suma = escombradaavx2(taules, forc, resid); break;
#endif
        default: return escombrada(forc, resid) > llindar;
    }
    taules.recompte.punts += static_cast<int64_t>(files - 2) * (cols - 2);

    if (std::isnan(suma)) return false;  // the float sum is NaN too
    const double n = static_cast<double>(files - 2) * (cols - 2);
    const double marge = 1.0 + 2.0 * n / 16777216.0;
    if (suma > llindar * marge) return true;
    if (suma < llindar / marge) return false;
    return sumaresidus(resid) > llindar;
}
