#include <cstdlib>

#include "driver/execucio.h"
#include "base/precisio.h"
#include "model/escombrada/rapida.h"

int main() {
    fixarfpu();
    configurarescombrades(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_ISA"));
    return executa();
}
