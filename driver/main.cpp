#include <cstdlib>

#include "base/precisio.h"
#include "driver/execucio.h"
#include "driver/proces.h"
#include "model/escombrada/rapida.h"

int main() {
    obrirestandard();
    fixarfpu();
    configurarescombrades(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_ISA"));
    return executa();
}
