#include "model/relaxacio.h"

#include <cmath>

#include "model/derivades.h"
#include "model/estat.h"
#include "model/precisio.h"

void contorn() {
    for (int i = 1; i <= files; i++) {
        X[i][1] = X[i][2];
        X[i][cols] = X[i][cols - 1];
    }
    for (int j = 1; j <= cols; j++) {
        X[1][j] = X[2][j];
        X[files][j] = X[files - 1][j];
    }
}

float escombrada() {
    const float quatre = 4.0f;
    const double quart = 0.25;
    float residuacumulat = 0.0f;
    for (int j = 2; j <= cols - 1; j++) {
        for (int i = 2; i <= files - 1; i++) {
            ext veins = ((wide(X[i + 1][j]) + wide(X[i - 1][j])) + wide(X[i][j + 1])) +
                        wide(X[i][j - 1]);
            ext r = (veins - wide(X[i][j]) * wide(quatre)) - (wide(d) * wide(d)) * wide(forc[i][j]);
            resid[i][j] = to_float(r);
            residuacumulat = to_float(wide(residuacumulat) + wide(std::fabs(resid[i][j])));
        }
    }
    for (int j = 2; j <= cols - 1; j++)
        for (int i = 2; i <= files - 1; i++)
            X[i][j] = to_float(wide(X[i][j]) + wide(resid[i][j]) * wide(quart));
    return residuacumulat;
}

bool relaxacio(FILE* out) {
    const double llindar = 0.001;
    comptador = 0;
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) forc[i][j] = X[i][j];
    contorn();
    for (;;) {
        float residuacumulat = escombrada();
        comptador = comptador + 1;
        if (comptador > MAXESCOMBRADES) {
            fprintf(out, "El proces no convergeix\n\n");
            fprintf(out, "files=%d, columnes=%d\n", files, cols);
            fprintf(out, "El residu acumulat es : %f\n", static_cast<double>(residuacumulat));
            return false;
        }
        if (!(residuacumulat > llindar)) return true;
    }
}
