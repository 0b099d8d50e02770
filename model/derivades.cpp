/*
 * Estimates first derivatives of a grid field with stencils that narrow towards the edge.
 * derivadacamp sends the outermost interior ring to derivada0, uses the two-point difference one
 * step further in and the four-point one elsewhere. With at least two interior rows and columns,
 * no frame value enters a result.
 */
#include "model/derivades.h"

namespace morvask::model {

float espaiat(float inicial, float hdr6) {
    const int dos = 2;
    return to_float((wide(inicial) * wide(hdr6)) * wide(dos));
}

ext dx(const Malla& m) { return wide(m.d); }

ext derivada(float a, float b, float d) { return (wide(b) - wide(a)) / (wide(d) + wide(d)); }

ext derivada2(float a, float b, float c, float e, float d) {
    const int vuit = 8, dotze = 12;
    // The weights cancel on a constant field; for a, b, c, e = -2, -1, 1, 2 and d = 1 the sum is
    // 12, so the slope is 1.
    ext num = ((wide(a) - wide(vuit) * wide(b)) + wide(vuit) * wide(c)) - wide(e);
    return num / (wide(d) * wide(dotze));
}

ext derivada0(const Malla& m, float west, float east, float south, float north, float centre, int row, int column,
              int direction) {
    const float d = m.d;
    if (direction == 1) {
        // South is frame row 1 here, so the difference uses only rows 2 and 3.
        if (row == 2) return (wide(north) - wide(centre)) / wide(d);
        if (row == m.files - 1) return (wide(centre) - wide(south)) / wide(d);
        // Columns 2 and cols - 1 away from the corner rows: the ring runs
        // along y here, so both neighbours are interior points.
        return (wide(north) - wide(south)) / (wide(d) + wide(d));
    }
    if (column == 2) return (wide(east) - wide(centre)) / wide(d);
    if (column == m.cols - 1) return (wide(centre) - wide(west)) / wide(d);
    // Rows 2 and files - 1 away from the corner columns.
    return (wide(east) - wide(west)) / (wide(d) + wide(d));
}

ext derivadacamp(const Malla& m, const GridField& F, int i, int j, int direction) {
    const int files = m.files, cols = m.cols;
    if (j == 2 || j == cols - 1 || i == 2 || i == files - 1)
        return derivada0(m, F[i][j - 1], F[i][j + 1], F[i - 1][j], F[i + 1][j], F[i][j], i, j, direction);
    if (direction == 0) {
        // At j = 3 the four-point stencil would reach frame column 1; this one reads columns 2 and
        // 4.
        if (j == 3 || j == cols - 2) return derivada(F[i][j - 1], F[i][j + 1], m.d);
        return derivada2(F[i][j - 2], F[i][j - 1], F[i][j + 1], F[i][j + 2], m.d);
    }
    if (i == 3 || i == files - 2) return derivada(F[i - 1][j], F[i + 1][j], m.d);
    return derivada2(F[i - 2][j], F[i - 1][j], F[i + 1][j], F[i + 2][j], m.d);
}

}  // namespace morvask::model
