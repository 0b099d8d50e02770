/*
 * Readies the process, builds the sweeper from three environment settings and hands it to the run,
 * whose result becomes the exit status.
 */
#include <cstdio>
#include <cstdlib>

#include "base/precisio.h"
#include "driver/ajustos.h"
#include "driver/execucio.h"
#include "driver/proces.h"
#include "model/escombrada/rapida.h"

int main() {
    obrirestandard();
    fixarfpu();
    Escombrador escombrador(llegirajustos(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_CORES"),
                                          std::getenv("MORVASK_ISA"), stderr));
    return executa(escombrador);
}
