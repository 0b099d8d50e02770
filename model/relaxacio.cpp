/*
 * Solves for X by whole-grid sweeps until the summed residual is no longer above the threshold or
 * the cap is passed. The fast path must be prepared after the frame is filled and closed before X
 * is read again, while the direct one works on X itself.
 */
#include "model/relaxacio.h"

#include <cmath>

#include "model/escombrada/rapida.h"
#include "model/estat.h"
#include "base/precisio.h"
#include "model/residu.h"

void contorn() {
    for (int i = 1; i <= files; i++) {
        X[i][1] = X[i][2];
        X[i][cols] = X[i][cols - 1];
    }
    // Runs over columns 1 and cols too, so X[1][1] takes X[2][1], which the first loop set from
    // X[2][2].
    for (int j = 1; j <= cols; j++) {
        X[1][j] = X[2][j];
        X[files][j] = X[files - 1][j];
    }
}

float escombrada(const GridField& forc, GridField& resid) {
    float residuacumulat = 0.0f;
    for (int j = 2; j <= cols - 1; j++) {
        for (int i = 2; i <= files - 1; i++) {
            resid[i][j] = residu(forc, i, j);
            residuacumulat = acumular(residuacumulat, resid[i][j]);
        }
    }
    // A separate pass, because advancing a point while residuals are still being computed would
    // feed new values to its neighbours.
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++) X[i][j] = avancar(X[i][j], resid[i][j]);
    return residuacumulat;
}

namespace {

// The solve, with the fast sweep or the straightforward one.
bool resoldre(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out, bool directa) {
    const double llindar = 0.001;
    comptador = 0;
    // X is not cleared afterwards, so the forcing also serves as the first guess.
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) forc[i][j] = X[i][j];
    contorn();
    if (!directa) prepararescombrades(e, forc);
    for (;;) {
        bool sobre = directa ? escombrada(forc, resid) > llindar : escombradarapida(e, forc, resid);
        comptador = comptador + 1;
        // Closing comes before either exit. The cap is tested first, so sweep 20001 fails even if
        // its residual is small enough.
        if (!directa && (comptador > MAXESCOMBRADES || !sobre)) tancarescombrades(e);
        if (comptador > MAXESCOMBRADES) {
            float residuacumulat = sumaresidus(e, resid);
            fprintf(out, "El proces no convergeix\n\n");
            fprintf(out, "files=%d, columnes=%d\n", files, cols);
            fprintf(out, "El residu acumulat es : %f\n", static_cast<double>(residuacumulat));
            return false;
        }
        if (!sobre) return true;
    }
}

}  // namespace

bool relaxacio(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out) {
#if defined(MORVASK_ESCOMBRADA_DIRECTA)
    return resoldre(e, forc, resid, comptador, out, true);
#else
    return resoldre(e, forc, resid, comptador, out, false);
#endif
}

bool relaxaciodirecta(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out) {
    return resoldre(e, forc, resid, comptador, out, true);
}
