/*
 * Solves for the tendency in place: the forcing that arrives in X is set aside, the frame is
 * filled once, and the interior is swept until the sum of absolute residuals is at most 0.001 or
 * the cap is passed. Both public solves run the same loop and differ only in the sweep. The fast
 * sweep is prepared before its first block and closed after its last; the straightforward one
 * needs neither.
 */
#include "model/relaxacio.h"

#include <cmath>

#include "base/precisio.h"
#include "model/escombrada/rapida.h"
#include "model/residu.h"

namespace morvask::model {

void contorn(const Malla& m, GridField& X) {
    const int files = m.files, cols = m.cols;
    for (int i = 1; i <= files; i++) {
        X[i][1] = X[i][2];
        X[i][cols] = X[i][cols - 1];
    }
    // Runs over the corners too: X[1][1] takes X[2][1], which the loop above has just set to
    // X[2][2].
    for (int j = 1; j <= cols; j++) {
        X[1][j] = X[2][j];
        X[files][j] = X[files - 1][j];
    }
}

float escombrada(const Malla& m, GridField& X, const GridField& forc, GridField& resid) {
    const int files = m.files, cols = m.cols;
    const float d = m.d;
    float residuacumulat = 0.0f;
    for (int j = 2; j <= cols - 1; j++) {
        for (int i = 2; i <= files - 1; i++) {
            resid[i][j] = residu(X, forc, d, i, j);
            residuacumulat = acumular(residuacumulat, resid[i][j]);
        }
    }
    // A separate pass, since advancing points in the loop above would feed new values into their
    // neighbours' residuals.
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++) X[i][j] = avancar(X[i][j], resid[i][j]);
    return residuacumulat;
}

namespace {

// The solve, with the fast sweep or the straightforward one.
bool resoldre(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu, bool directa) {
    const double llindar = 0.001;
    comptador = 0;
    // Must come before any sweep overwrites X. X is not cleared, so the forcing is also the first
    // guess.
    for (int i = 2; i <= m.files - 1; i++)
        for (int j = 2; j <= m.cols - 1; j++) s.forc[i][j] = s.X[i][j];
    contorn(m, s.X);
    if (!directa) prepararescombrades(e, m, s.X, s.forc);
    for (;;) {
        // The fast sweeps come as many as a block holds, never past the cap.
        bool sobre = true;
        int fetes = 1;
        if (directa)
            sobre = escombrada(m, s.X, s.forc, s.resid) > llindar;
        else
            fetes = escombradesrapides(e, m, s.X, s.forc, s.resid, MAXESCOMBRADES + 1 - comptador, sobre);
        for (int k = 0; k < fetes; k++) {
            comptador = comptador + 1;
            if (e.ajustos.avis) e.ajustos.avis(comptador);
        }
        if (!directa && (comptador > MAXESCOMBRADES || !sobre)) tancarescombrades(e, m, s.X);
        // Tested before convergence: sweep 20001 returns false even if its sum is under the
        // threshold. residu is written only here.
        if (comptador > MAXESCOMBRADES) {
            residu = sumaresidus(e, m, s.resid);
            return false;
        }
        if (!sobre) return true;
    }
}

}  // namespace

bool relaxacio(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu) {
#if defined(MORVASK_ESCOMBRADA_DIRECTA)
    return resoldre(e, m, s, comptador, residu, true);
#else
    return resoldre(e, m, s, comptador, residu, false);
#endif
}

bool relaxaciodirecta(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu) {
    return resoldre(e, m, s, comptador, residu, true);
}

void informenoconvergeix(FILE* out, const Malla& m, float residu) {
    std::fprintf(out, "El proces no convergeix\n\n");
    std::fprintf(out, "files=%d, columnes=%d\n", m.files, m.cols);
    std::fprintf(out, "El residu acumulat es : %f\n", static_cast<double>(residu));
}

}  // namespace morvask::model
