#include "model/filtre.h"

#include "base/precisio.h"

namespace morvask::model {

void suavitzar(const Malla& m, GridField& F) {
    const float dos = 2.0f, quatre = 4.0f;
    // In place: the neighbour before the point has already been smoothed by
    // this pass, the one after it not yet.
    for (int j = 1; j <= m.cols; j++)
        for (int i = 2; i <= m.files - 1; i++)
            F[i][j] = to_float(((wide(dos) * wide(F[i][j]) + wide(F[i - 1][j])) + wide(F[i + 1][j])) / wide(quatre));
    for (int i = 1; i <= m.files; i++)
        for (int j = 2; j <= m.cols - 1; j++)
            F[i][j] = to_float(((wide(dos) * wide(F[i][j]) + wide(F[i][j - 1])) + wide(F[i][j + 1])) / wide(quatre));
}

void filtre(Previsio& p) { suavitzar(p.malla, p.geopot); }

void filtre2(Previsio& p) { suavitzar(p.malla, p.X); }

bool calfiltrar(int bihemis, int filtrar, int comptador) {
    const int llindar = 3000;
    if (bihemis == 0) return filtrar == 1;
    return filtrar != 0 || comptador > llindar;
}

}  // namespace morvask::model
