#include "model/escombrada/doble.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/bits.h"
#include "model/escombrada/formula.h"
#include "model/escombrada/marges.h"
#include "model/residu.h"

namespace morvask::model {

namespace {

// Per row of X (columns 1 to cols): the bits of the largest magnitude
// (0x7f800000 or more when a value is infinite or NaN) and of the smallest
// nonzero one (0xffffffff when every value is zero).
struct Extrems {
    uint32_t maxfila[MIDA], minfila[MIDA];
};

void extremsfila(const Malla& m, const GridField& X, int i, Extrems& ex) {
    uint32_t mx = 0, mn = 0xffffffffu;
    for (int j = 1; j <= m.cols; j++) {
        const uint32_t b = bitsde(X[i][j]) & 0x7fffffffu;
        mx = b > mx ? b : mx;
        mn = b != 0 && b < mn ? b : mn;
    }
    ex.maxfila[i] = mx;
    ex.minfila[i] = mn;
}

// The margin of row i's residuals, c = crel |rr| + cabs (marges.h, 2 and
// 3, bounds rounded to nearest), from the values of rows i - 1 to i + 1
// (a superset of those that the row's residuals read, which only widens
// the margin) and the row's forcing. Returns whether the sums are exact.
bool margefila(const Malla& m, const Extrems& ex, const GridField& forc, int i, double d2, double& crel, double& cabs) {
    uint32_t mx = 0, mn = 0xffffffffu, mf = 0;
    for (int k = i - 1; k <= i + 1; k++) {
        mx = ex.maxfila[k] > mx ? ex.maxfila[k] : mx;
        mn = ex.minfila[k] < mn ? ex.minfila[k] : mn;
    }
    for (int j = 2; j <= m.cols - 1; j++) {
        const uint32_t b = bitsde(forc[i][j]) & 0x7fffffffu;
        mf = b > mf ? b : mf;
    }
    // (Not finite where a forcing value or d is not: then every bound of
    // the row is not finite either.)
    const double P = d2 * static_cast<double>(floatde(mf));
    uint32_t E = mx >> 23, e = mn >> 23;
    E = E > 1u ? E : 1u;
    e = e > 1u ? e : 1u;
    const bool exactes = mx < 0x7f800000u && E <= e + EXPONENTS_EXACTES;
    if (exactes) {
        crel = MARGE_RESIDU;
        cabs = MARGE_PRODUCTE * P;
    } else {
        crel = 0.0;
        cabs = MARGE * (26.0 * static_cast<double>(floatde(mx)) + 3.0 * P);
    }
    return exactes;
}

// The residuals of row i: the float of the bounds where both round to it
// (marges.h, 1), the extended evaluation elsewhere. The first loop has no
// calls and no early exits, so that the compiler may vectorise it.
void residusfila(const Malla& m, const GridField& X, const GridField& forc, GridField& resid, int i, double d2,
                 double crel, double cabs, Recompte& r) {
    const int cols = m.cols;
    int32_t dubte[MIDA];
    const float *nord = X[i + 1], *sud = X[i - 1], *fila = X[i];
    for (int j = 2; j <= cols - 1; j++) {
        const double t4 = sumes<Escalar>(nord[j], sud[j], fila[j + 1], fila[j - 1], fila[j]).t4;
        const double rr = residudoble<Escalar>(t4, d2, forc[i][j]);
        const double c = crel * std::fabs(rr) + cabs;
        const double baix = rr - c, dalt = rr + c;
        const float fb = static_cast<float>(baix), fd = static_cast<float>(dalt);
        resid[i][j] = fb;
        // (Bitwise, not short-circuit: a branch here stops the vectoriser.)
        dubte[j] = static_cast<int32_t>(!(std::fabs(baix) <= DBL_MAX)) |
                   static_cast<int32_t>(!(std::fabs(dalt) <= DBL_MAX)) | static_cast<int32_t>(bitsde(fb) != bitsde(fd));
    }
    for (int j = 2; j <= cols - 1; j++) {
        if (!dubte[j]) continue;
        r.residus++;
        resid[i][j] = residu(X, forc, m.d, i, j);
    }
}

}  // namespace

float escombradadoble(const Malla& m, GridField& X, const GridField& forc, GridField& resid, Recompte& r) {
    const int files = m.files, cols = m.cols;
    // d d is exact in double (at most 48 bits), as in the extended one.
    const double d2 = static_cast<double>(m.d) * static_cast<double>(m.d);
    Extrems ex;
    for (int i = 1; i <= files; i++) extremsfila(m, X, i, ex);
    for (int i = 2; i <= files - 1; i++) {
        double crel, cabs;
        if (margefila(m, ex, forc, i, d2, crel, cabs)) r.exactes++;
        residusfila(m, X, forc, resid, i, d2, crel, cabs, r);
    }
    r.punts += static_cast<int64_t>(files - 2) * (cols - 2);
    // The float sum in column order, as the straightforward sweep forms
    // it: each step is a sum of two floats, which a double rounds exactly
    // enough (marges.h, 5) to give the float that acumular gives.
    float suma = 0.0f;
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++)
            suma = static_cast<float>(static_cast<double>(suma) + static_cast<double>(std::fabs(resid[i][j])));
    // The new values: one fused multiply-add on floats (marges.h, 5), and
    // the extended evaluation where the result is not finite.
    for (int i = 2; i <= files - 1; i++) {
        for (int j = 2; j <= cols - 1; j++) {
            const float v = std::fma(resid[i][j], 0.25f, X[i][j]);
            if (std::fabs(v) <= FLT_MAX) {
                X[i][j] = v;
            } else {
                r.valors++;
                X[i][j] = avancar(X[i][j], resid[i][j]);
            }
        }
    }
    return suma;
}

}  // namespace morvask::model
