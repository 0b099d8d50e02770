// Console of the run: clearing, the final pause, and the two ways of
// reading an answer.
#pragma once

#include <cstdio>

#include "driver/espai.h"

namespace morvask::driver {

// Clears the console when `out` is one: "cls" on Windows, the ANSI
// clear-screen sequence elsewhere; nothing otherwise.
void netejarconsola(FILE* out);

// Waits for a key when standard input is a terminal: "PAUSE" on Windows,
// elsewhere a prompt and one key in raw mode; nothing otherwise.
void pausa();

// Standard input as the dialogue reads it. `dinslinia` is true while the
// read position is inside a line whose rest is still pending.
struct Lector {
    FILE* f;
    bool terminal;
    bool dinslinia;
};

Lector lector(FILE* f);

// Character answer: discards the pending input, then writes `pregunta` to
// `out` and reads one character. Returns EOF at the end of input.
int respostacaracter(Lector& in, FILE* out, const char* pregunta);

enum class Nombre { ok, invalid, final };

// Count answer, as "%d": skips white space (line ends included) and reads a
// decimal whole number with an optional sign; the rest of the line stays
// pending. An answer that is not a whole number in the int range is dropped
// with the rest of its line and gives `invalid`.
Nombre respostanombre(Lector& in, int* n);

}  // namespace morvask::driver
