/*
 * Hands a record to escriureregistre and saves errno at once on failure, before another call
 * changes it.
 */
#include "driver/registrador.h"

#include <cerrno>

#include "io/dades.h"

namespace morvask::driver {

bool Registrador::escriure(FILE* dades, const GridField& F, int files, int cols) {
    bool ok = escriureregistre(dades, F, files, cols);
    if (!ok) errada = errno;
    return ok;
}

}  // namespace morvask::driver
