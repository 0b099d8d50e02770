#include <cstdio>
#include <cstdlib>

#include "base/precisio.h"
#include "driver/ajustos.h"
#include "driver/execucio.h"
#include "driver/proces.h"
#include "model/escombrada/rapida.h"

int main() {
    using namespace morvask::driver;
    obrirestandard();
    fixarfpu();
    const Ajustos ajustos =
        llegirajustos(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_CORES"), std::getenv("MORVASK_ISA"), stderr);
    return executa(ajustos);
}
