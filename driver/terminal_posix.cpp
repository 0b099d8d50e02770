// The console on a POSIX system: the ANSI clear-screen sequence, the final
// key wait in raw mode, and the discard of what was typed ahead.
#include "driver/consola.h"
#include "driver/terminal.h"

#include "driver/proces.h"

#include <termios.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <stdio_ext.h>
#endif

namespace morvask::driver {

bool esterminal(FILE* f) {
    int fd = fileno(f);
    return fd >= 0 && isatty(fd);
}

void netejarconsola(FILE* out) {
    if (esterminal(out)) {
        std::fputs("\033[H\033[2J", out);
        std::fflush(out);
    }
}

void pausa() {
    std::fflush(stdout);
    if (!isatty(STDIN_FILENO)) return;
    std::fputs("Prem una tecla per acabar . . . ", stdout);
    std::fflush(stdout);
    termios abans;
    if (tcgetattr(STDIN_FILENO, &abans) == 0) {
        termios cru = abans;
        cru.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        cru.c_cc[VMIN] = 1;
        cru.c_cc[VTIME] = 0;
        tcflush(STDIN_FILENO, TCIFLUSH);
        // A signal during the wait puts the terminal back too.
        terminalcru(&abans);
        tcsetattr(STDIN_FILENO, TCSANOW, &cru);
        char c;
        ssize_t r = read(STDIN_FILENO, &c, 1);
        // A key that sends several bytes (an arrow key) sends them at once:
        // the rest of its sequence is read here, not left to the shell.
        cru.c_cc[VMIN] = 0;
        cru.c_cc[VTIME] = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &cru);
        while (r > 0) r = read(STDIN_FILENO, &c, 1);
        tcflush(STDIN_FILENO, TCIFLUSH);
        tcsetattr(STDIN_FILENO, TCSANOW, &abans);
        terminalcru(nullptr);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

AvisEscombrada avisescombrades() { return nullptr; }

void buidarentrada(FILE* f) {
    tcflush(fileno(f), TCIFLUSH);
#ifdef __GLIBC__
    __fpurge(f);
#endif
}

}  // namespace morvask::driver
