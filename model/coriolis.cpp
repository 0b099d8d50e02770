#include "model/coriolis.h"

#include <cmath>

#include "base/precisio.h"
#include "base/sinus.h"

namespace morvask::model {

int filacoriolis(const Malla& m, const Opcions& o, int row) {
    if (o.bihemis != 1 || o.equador != 1) return row;
    int mig = m.files / 2;
    int k = row - mig;
    if (k >= 0 && k <= 2) return row + 3;
    if (k >= -2 && k <= -1) return row - 3;
    return row;
}

float coriolis(const Malla& m, const Planeta& pl, const Opcions& o, int row) {
    const float cent80 = 180.0f;
    const double vuit64 = 864.0;
    const float cent = 100.0f;
    const int quatre = 4;

    const float dlat = m.hdr.dlat, lat1 = m.hdr.lat1;
    int r = filacoriolis(m, o, row);
    float angle = to_float((((wide(lat1) - wide(dlat)) + wide(r) * wide(dlat)) * wide(pl.pi)) / wide(cent80));
    // On x86-64 with its C library, that library's sine: the numbers the
    // program has always given, for any angle a header can make. Elsewhere
    // the portable sine, which gives the same bits for every angle within
    // 1.6 radians (every latitude), and the same on every machine beyond.
#if defined(__x86_64__) && defined(__GLIBC__)
    double s = std::sin(static_cast<double>(angle));
#else
    double s = sinus(angle);
#endif
    float t = to_float(((wide(quatre) * wide(s)) * wide(pl.pi)) / wide(vuit64));
    return to_float((wide(o.nf) * wide(t)) / wide(cent));
}

}  // namespace morvask::model
