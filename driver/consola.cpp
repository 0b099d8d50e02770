#include "driver/consola.h"

#include "driver/proces.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <termios.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <stdio_ext.h>
#endif

namespace {

bool esterminal(FILE* f) {
    int fd = fileno(f);
    return fd >= 0 && isatty(fd);
}

// Consumes the rest of the current line, its line feed included.
void descartarlinia(FILE* f) {
    int c;
    do c = std::getc(f);
    while (c != '\n' && c != EOF);
}

}  // namespace

void netejarconsola(FILE* out) {
#ifdef _WIN32
    // Only a console window is cleared: redirected, "cls" would write a
    // form feed into the output.
    if (esterminal(out)) {
        std::fflush(out);
        std::system("cls");
    }
#else
    if (esterminal(out)) {
        std::fputs("\033[H\033[2J", out);
        std::fflush(out);
    }
#endif
}

void pausa() {
    std::fflush(stdout);
#ifdef _WIN32
    // As elsewhere, the wait is for someone at a console.
    if (isatty(0)) std::system("PAUSE");
#else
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
#endif
}

Lector lector(FILE* f) { return Lector{f, esterminal(f), false}; }

int respostacaracter(Lector& in, FILE* out, const char* pregunta) {
    // What was typed ahead goes before the question is shown, never after:
    // an answer typed once the question is on screen is kept, however soon.
    if (in.terminal) {
        std::fflush(stdout);
#ifndef _WIN32
        tcflush(fileno(in.f), TCIFLUSH);
#endif
#ifdef __GLIBC__
        __fpurge(in.f);
#endif
    } else if (in.dinslinia) {
        descartarlinia(in.f);
    }
    std::fputs(pregunta, out);
    std::fflush(out);
    std::fflush(stdout);
    int c = std::getc(in.f);
    in.dinslinia = (c != '\n' && c != EOF);
    return c;
}

Nombre respostanombre(Lector& in, int* n) {
    std::fflush(stdout);
    int c;
    do c = std::getc(in.f);
    while (c != EOF && std::isspace(c));
    if (c == EOF) return Nombre::final;
    bool negatiu = false;
    if (c == '+' || c == '-') {
        negatiu = (c == '-');
        c = std::getc(in.f);
    }
    int64_t valor = 0;
    int xifres = 0;
    bool fora = false;
    while (c != EOF && std::isdigit(c)) {
        if (valor <= INT64_C(2147483648)) valor = valor * 10 + (c - '0');
        if (valor > INT64_C(2147483648)) fora = true;
        xifres++;
        c = std::getc(in.f);
    }
    if (negatiu) valor = -valor;
    if (valor > INT32_MAX) fora = true;
    if (c != EOF) std::ungetc(c, in.f);
    if (xifres == 0 || fora) {
        descartarlinia(in.f);
        in.dinslinia = false;
        return Nombre::invalid;
    }
    *n = static_cast<int>(valor);
    in.dinslinia = true;
    return Nombre::ok;
}
