// The platform's side of the console, one source per platform: whether a
// stream is a terminal and the discard of what was typed ahead on it.
// (netejarconsola and pausa of driver/consola.h are there too.)
#pragma once

#include <cstdio>

#include "model/escombrada/rapida.h"

#include "driver/espai.h"

namespace morvask::driver {

bool esterminal(FILE* f);

// Drops what was typed ahead on the terminal `f` and is still unread.
void buidarentrada(FILE* f);

// What the sweeps of every solve are told to (Ajustos::avis): the page's
// worker under WebAssembly; nullptr elsewhere, where a console line after
// each step says how the run goes.
AvisEscombrada avisescombrades();

}  // namespace morvask::driver
