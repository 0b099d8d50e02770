/*
 * Fills the gaps of a field in place, in passes that work inward from the known points, after
 * refusing a field with nothing known or one whose gaps may not be filled. The caller's count of
 * gaps must match the marks, since it decides when the passes stop.
 */
#include "tools/importacio/omplir.h"

#include <string>
#include <vector>

#include "tools/comu/error.h"

namespace morvask::eines {

size_t omplirbuits(Camp& camp, bool omplir) {
    const size_t nf = camp.files, ncols = camp.cols, nbuits = camp.nbuits;
    if (nbuits == nf * ncols) throw ErrorEina("every point of the box is missing");
    if (nbuits && !omplir)
        throw ErrorEina(std::to_string(nbuits) +
                        " missing values in the box; use --fill to fill them from their neighbours");
    // Each pass fills the missing points that touch a known one with the
    // mean of their known neighbours, so holes close from their edges.
    std::vector<bool>& buit = camp.buit;
    std::vector<double>& z = camp.z;
    size_t omplerts = 0;
    while (omplerts < nbuits) {
        // A pass reads the old arrays and writes to copies, so the result does not depend on the
        // scan order. In a single row 5500, gap, gap, gap, 5600, the first pass gives 5500 and
        // 5600 at the ends of the hole and the second 5550 in the middle.
        std::vector<bool> nou = buit;
        std::vector<double> znou = z;
        for (size_t i = 0; i < nf; i++)
            for (size_t j = 0; j < ncols; j++) {
                if (!buit[i * ncols + j]) continue;
                double suma = 0;
                int k = 0;
                for (int di = -1; di <= 1; di++)
                    for (int dj = -1; dj <= 1; dj++) {
                        // Signed, because i - 1 at row 0 would wrap round in size_t.
                        long ii = static_cast<long>(i) + di, jj = static_cast<long>(j) + dj;
                        if (ii < 0 || jj < 0 || ii >= static_cast<long>(nf) || jj >= static_cast<long>(ncols)) continue;
                        if (buit[ii * ncols + jj]) continue;
                        suma += z[ii * ncols + jj];
                        k++;
                    }
                if (k) {
                    znou[i * ncols + j] = suma / k;
                    nou[i * ncols + j] = false;
                    omplerts++;
                }
            }
        buit = nou;
        z = znou;
    }
    camp.nbuits = 0;
    return omplerts;
}

}  // namespace morvask::eines
