// The run driver: one forecast run from the opening of the files to the
// pause at the end, its sweeps by the settings `ajustos`. Returns the exit
// status.
#pragma once

#include "model/escombrada/rapida.h"
#include "driver/espai.h"

namespace morvask::driver {

int executa(const Ajustos& ajustos);

}  // namespace morvask::driver
