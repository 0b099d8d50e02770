#include "driver/consola.h"

#include "driver/terminal.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace morvask::driver {

namespace {

// Consumes the rest of the current line, its line feed included.
void descartarlinia(FILE* f) {
    int c;
    do c = std::getc(f);
    while (c != '\n' && c != EOF);
}

}  // namespace

Lector lector(FILE* f) { return Lector{f, esterminal(f), false}; }

int respostacaracter(Lector& in, FILE* out, const char* pregunta) {
    // What was typed ahead goes before the question is shown, never after:
    // an answer typed once the question is on screen is kept, however soon.
    if (in.terminal) {
        std::fflush(stdout);
        buidarentrada(in.f);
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

}  // namespace morvask::driver
