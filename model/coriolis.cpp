#include "model/coriolis.h"

#include "model/estat.h"
#include "base/precisio.h"
#include "base/sinus.h"

int filacoriolis(int row, int bihemis) {
    if (bihemis != 1 || equador != 1) return row;
    int m = files / 2;
    int k = row - m;
    if (k >= 0 && k <= 2) return row + 3;
    if (k >= -2 && k <= -1) return row - 3;
    return row;
}

float coriolis(int row, float dlat, float lat1, int bihemis) {
    const float cent80 = 180.0f;
    const double vuit64 = 864.0;
    const float cent = 100.0f;
    const int quatre = 4;

    int r = filacoriolis(row, bihemis);
    float angle = to_float((((wide(lat1) - wide(dlat)) + wide(r) * wide(dlat)) * wide(pi)) /
                           wide(cent80));
    // The same sine on every machine (the x86-64 C library's values).
    double s = sinus(angle);
    float t = to_float(((wide(quatre) * wide(s)) * wide(pi)) / wide(vuit64));
    return to_float((wide(nf) * wide(t)) / wide(cent));
}
