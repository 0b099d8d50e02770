#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/precisio.h"
#include "base/versio.h"
#include "driver/ajuda.h"
#include "driver/ajustos.h"
#include "driver/execucio.h"
#include "driver/proces.h"
#include "driver/terminal.h"
#include "model/escombrada/rapida.h"

int main(int argc, char** argv) {
    using namespace morvask::driver;
    // Only a lone --help or --version: any other command line is ignored,
    // as it always has been, and starts the dialogue.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return escriureversio("morvask");
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(textajuda().c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    obrirestandard();
    fixarfpu();
    Ajustos ajustos =
        llegirajustos(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_CORES"), std::getenv("MORVASK_ISA"), stderr);
    ajustos.avis = avisescombrades();
    return executa(ajustos);
}
