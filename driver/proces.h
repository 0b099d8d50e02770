// The process around a run: its standard streams, and the signals that may
// end it early without losing what it finished: every asynchronous one
// whose default ends the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// SIGQUIT, SIGUSR1, SIGALRM ..., proces.cpp's list).
//
// A signal ends the run at once, also in the middle of a long solve: the
// handler restores a terminal left in raw mode, says on standard error how many time levels the data file
// holds, records the interruption in morvask.run when the run had started,
// and exits with 128 + the signal's number. The writes that must be whole
// (a record with its count, the descriptor's replacement and the emptying
// of the data file that start the run) run with those signals held back
// (seccio), so the handler never meets one half done.
#pragma once

#include <string>

#include "driver/vida.h"
#include "driver/espai.h"

namespace morvask::driver {

// Opens on the null device any of descriptors 0, 1 and 2 that is closed,
// so that no file the run opens takes its place.
void obrirestandard();

// Installs the handlers.
void instalarsenyals();

// Holds the signals back (true) or lets them through again (false).
void seccio(bool dins);

// What the handler needs to know about the run. Every change is made
// inside a seccio.
struct Interrupcio {
    Fase fase = Fase::abans;  // where the run is in its life (driver/vida.h)
    int registres = 0;        // whole records in the data file
    // morvask.run as it would stand now with the interruption as its end:
    // everything before the count of records, then the sweep counts.
    std::string resum, escombrades;
};
Interrupcio& interrupcio();

// morvask.run as it stands now, with `desenllac` as the end of the run, in
// a new file renamed over it: what the handler writes for an interruption,
// and the end of a run that ran out of memory, for it allocates nothing.
// False, and morvask.run as it was, when it could not be written whole.
// Call it inside a seccio.
bool resumimmediat(Desenllac desenllac);

// The terminal settings to put back if a signal comes while the final key
// wait has the terminal in raw mode (null: none).
void terminalcru(const void* abans);

}  // namespace morvask::driver
