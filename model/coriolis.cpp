#include "model/coriolis.h"

#include <cmath>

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
    float angle = to_float((((wide(lat1) - wide(dlat)) + wide(r) * wide(dlat)) * wide(pi)) / wide(cent80));
    // On x86-64 with its C library, that library's sine: the numbers the
    // program has always given, for any angle a header can make. Elsewhere
    // the portable sine, which gives the same bits for every angle within
    // 1.6 radians (every latitude), and the same on every machine beyond.
#if defined(__x86_64__) && defined(__GLIBC__)
    double s = std::sin(static_cast<double>(angle));
#else
    double s = sinus(angle);
#endif
    float t = to_float(((wide(quatre) * wide(s)) * wide(pi)) / wide(vuit64));
    return to_float((wide(nf) * wide(t)) / wide(cent));
}
