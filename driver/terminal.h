// The platform's side of the console, one source per platform: whether a
// stream is a terminal and the discard of what was typed ahead on it.
// (netejarconsola and pausa of driver/consola.h are there too.)
#pragma once

#include <cstdio>

#include "driver/espai.h"

namespace morvask::driver {

bool esterminal(FILE* f);

// Drops what was typed ahead on the terminal `f` and is still unread.
void buidarentrada(FILE* f);

}  // namespace morvask::driver
