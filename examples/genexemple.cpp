// Writes the bundled example analysis, examples/morvask.txt: a Northern
// Hemisphere 500 hPa height field on 73 columns (from 90W by 2.5 degrees)
// and 37 rows (from the equator by 2.5 degrees), in whole metres.
//
// The field is a zonal-mean profile (5850 m in the tropics, 5100 m at the
// pole), a wavenumber-4 wave strongest in mid-latitudes and one cut-off
// low over Iberia, in a trough of the wave.
//
// Usage: genexemple [FILE]   (standard output without FILE)
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "us: genexemple [FITXER]\n");
        return 2;
    }
    FILE* out = stdout;
    if (argc == 2) {
        out = std::fopen(argv[1], "w");
        if (!out) {
            std::fprintf(stderr, "genexemple: no es pot crear %s\n", argv[1]);
            return 1;
        }
    }
    const int cols = 73, files = 37;
    const double lon1 = -90.0, dlon = 2.5, lat1 = 0.0, dlat = 2.5;
    const double rad = 3.14159265358979323846 / 180.0;
    std::fprintf(out, "%d\n%g\n%g\n%d\n%g\n%g\n", cols, lon1, dlon, files, lat1, dlat);
    for (int i = 1; i <= files; i++) {
        double lat = lat1 + (i - 1) * dlat;
        for (int j = 1; j <= cols; j++) {
            double lon = lon1 + (j - 1) * dlon;
            double zonal = 5475.0 + 375.0 * std::cos(2.0 * lat * rad);
            double s = std::sin(2.0 * lat * rad);
            double ona = 110.0 * s * s * std::cos(4.0 * (lon + 55.0) * rad);
            double dy = lat - 40.0, dxl = (lon + 10.0) * std::cos(40.0 * rad);
            double baixa = -320.0 * std::exp(-(dy * dy + dxl * dxl) / (2.0 * 5.0 * 5.0));
            std::fprintf(out, "%ld\n", std::lround(zonal + ona + baixa));
        }
    }
    if (out != stdout && std::fclose(out) != 0) {
        std::fprintf(stderr, "genexemple: error en escriure %s\n", argv[1]);
        return 1;
    }
    return 0;
}
