/*
 * Advances the heights in place by one time step, forming each sum in wide values and converting
 * it once with to_float.
 */
#include "model/actualitzacio.h"

#include <cstdlib>

#include "base/precisio.h"

namespace morvask::model {

void actualitzacio(const Malla& m, int dtmin, int bihemis, const GridField& X, GridField& geopot) {
    const int segons = 60;
    const double descens = 0.0006;  // m/s, the double nearest to 0.0006
    int dt = dtmin * segons;
    int mig = m.files / 2;
    for (int i = 1; i <= m.files; i++) {
        for (int j = 1; j <= m.cols; j++) {
            if (bihemis == 0) {
                geopot[i][j] = to_float(wide(dt) * wide(X[i][j]) + wide(geopot[i][j]));
            } else if (std::abs(i - mig) > 0) {
                geopot[i][j] = to_float((wide(dt) * wide(X[i][j]) + wide(geopot[i][j])) - wide(dt) * wide(descens));
            }
        }
    }
}

}  // namespace morvask::model
