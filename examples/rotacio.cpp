// The forecast as a library: the example analysis stepped forward twice,
// the Earth turning once as fast and then twice as fast, and the height
// of one point after each step of both.
//
//   build/exemple-rotacio examples/morvask.txt
#include <cstdio>
#include <memory>
#include <string>

#include "base/precisio.h"
#include "driver/biblioteca.h"

int main(int argc, char** argv) {
    // The library's names, and through them those of the layers below it.
    using namespace morvask::driver;
    fixarfpu();
    if (argc != 2) {
        std::fprintf(stderr, "usage: exemple-rotacio morvask.txt\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "r");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    Analisi a;
    std::string missatge;
    const bool llegida = llegiranalisi(f, a, missatge);
    std::fclose(f);
    if (!llegida) {
        std::fprintf(stderr, "%s\n", missatge.c_str());
        return 1;
    }
    // Nine steps of 15 minutes, one hemisphere, smoothing on.
    Opcions o;
    o.nintervals = 10;
    o.filtrar = 1;
    std::unique_ptr<Previsio> normal = crearprevisio(a, o);
    o.nf = 2.0f;
    std::unique_ptr<Previsio> rapida = crearprevisio(a, o);
    // Row 17, column 33: 40N 10W, the cut-off low of the example.
    const int i = 17, j = 33;
    std::printf("step  sweeps  z(1x)    sweeps  z(2x)\n");
    while (desenllac(*normal) == Desenllac::encurs) {
        if (avancar(*normal) == Desenllac::noconvergeix || avancar(*rapida) == Desenllac::noconvergeix) {
            std::fprintf(stderr, "a solve did not converge\n");
            return 2;
        }
        std::printf("%4d  %6d  %7.1f  %6d  %7.1f\n", normal->passos, normal->comptador,
                    static_cast<double>(normal->geopot[i][j]), rapida->comptador,
                    static_cast<double>(rapida->geopot[i][j]));
    }
    return 0;
}
