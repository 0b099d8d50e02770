// The console under WebAssembly (node, or a page's worker). There is no
// terminal to put in raw mode or to flush (its ioctls abort the run), so
// standard input is always read as a redirected one: no typed-ahead
// discard, no clearing and no final key wait.
#include "driver/consola.h"
#include "driver/terminal.h"

namespace morvask::driver {

bool esterminal(FILE*) { return false; }

void buidarentrada(FILE*) {}

void netejarconsola(FILE*) {}

void pausa() { std::fflush(stdout); }

}  // namespace morvask::driver
