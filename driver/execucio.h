// The run driver: one forecast run from the opening of the files to the
// pause at the end, its solves by the sweeper `e`. Returns the exit status.
#pragma once

#include "model/escombrada/rapida.h"

int executa(Escombrador& e);
