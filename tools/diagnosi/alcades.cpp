/*
 * Gives each row its area weight and uses the weights for the mean, the extremes and the change of
 * a level. The caller makes the weights once with pesos and hands them to alcades and canvi for
 * each level. Both count rows and columns from 1 over an array stored row by row, and divide by
 * the sum of the weights, which need not add up to 1.
 */
#include <cmath>
#include <limits>

#include "tools/diagnosi/diagnosi.h"

namespace morvask::eines {

// With lat1 = 90 and dlat = -2.5, row 3 is at 85.
double latitud(const Graella& g, int j) { return g.lat1 + (j - 1) * g.dlat; }

std::vector<double> pesos(const Graella& g) {
    std::vector<double> w(g.files > 0 ? g.files : 0);
    for (int j = 1; j <= g.files; j++) w[j - 1] = std::cos(latitud(g, j) * M_PI / 180);
    return w;
}

Alcades alcades(const Graella& g, const std::vector<double>& w, const float* z) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    double suma = 0, pes = 0, minim = HUGE_VAL, maxim = -HUGE_VAL;
    bool nan = false;
    for (int j = 1; j <= g.files; j++)
        for (int i = 1; i <= g.cols; i++) {
            double x = z[(j - 1) * g.cols + (i - 1)];
            suma += w[j - 1] * x;
            pes += w[j - 1];
            // A comparison passes a NaN by: it must show in the extremes.
            nan = nan || std::isnan(x);
            if (x < minim) minim = x;
            if (x > maxim) maxim = x;
        }
    if (nan) return {NaN, NaN, NaN};
    return {suma / pes, minim, maxim};
}

double canvi(const Graella& g, const std::vector<double>& w, const float* z, const float* z1) {
    // No NaN check is needed here: one in either level passes through the sum into the result.
    double suma = 0, pes = 0;
    for (int j = 1; j <= g.files; j++)
        for (int i = 1; i <= g.cols; i++) {
            size_t k = static_cast<size_t>(j - 1) * g.cols + (i - 1);
            double d = static_cast<double>(z[k]) - static_cast<double>(z1[k]);
            suma += w[j - 1] * (d * d);
            pes += w[j - 1];
        }
    return std::sqrt(suma / pes);
}

}  // namespace morvask::eines
