// The console on Windows: "cls" and "PAUSE", and at a console nothing typed
// ahead to drop.
#include "driver/consola.h"
#include "driver/terminal.h"

#include <io.h>

#include <cstdlib>

namespace morvask::driver {

bool esterminal(FILE* f) {
    int fd = _fileno(f);
    return fd >= 0 && _isatty(fd);
}

void netejarconsola(FILE* out) {
    // Only a console window is cleared: redirected, "cls" would write a
    // form feed into the output.
    if (esterminal(out)) {
        std::fflush(out);
        std::system("cls");
    }
}

void pausa() {
    std::fflush(stdout);
    // As elsewhere, the wait is for someone at a console.
    if (_isatty(0)) std::system("PAUSE");
}

AvisEscombrada avisescombrades() { return nullptr; }

void buidarentrada(FILE*) {}

}  // namespace morvask::driver
