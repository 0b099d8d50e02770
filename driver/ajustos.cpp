/*
 * Turns three strings, passed in by the caller, into the sweeper's settings. Each is judged by
 * itself, so a refused value leaves the other two standing. Refusals are only reported on
 * `avisos`; the caller always gets usable settings back.
 */
#include "driver/ajustos.h"

#include <cerrno>
#include <cstdlib>

namespace morvask::driver {

namespace {

// A whole number from 1 (at most 64: no sweep takes more threads), or 0
// with a warning.
int nombre(const char* nom, const char* valor, FILE* avisos) {
    char* fi;
    errno = 0;
    const long n = std::strtol(valor, &fi, 10);
    // Refuses "" and "x" (no digits read) and "8x" (text left over). "200" gives 64, and so does a
    // number too large for long, which strtol clamps to its maximum; one too far below zero fails
    // n >= 1.
    if (*fi == '\0' && fi != valor && n >= 1) return n > 64 || errno == ERANGE ? 64 : static_cast<int>(n);
    std::fprintf(avisos, "morvask: %s=%s no es un nombre enter d'1 en amunt; es fa servir el valor per defecte\n", nom,
                 valor);
    return 0;
}

}  // namespace

Ajustos llegirajustos(const char* fils, const char* nuclis, const char* isa, FILE* avisos) {
    Ajustos a;
    if (fils && *fils) a.fils = nombre("MORVASK_THREADS", fils, avisos);
    if (nuclis && *nuclis) a.nuclis = nombre("MORVASK_CORES", nuclis, avisos);
    if (isa && *isa) {
        Cami c;
        if (!llegircami(isa, c))
            std::fprintf(avisos,
                         "morvask: MORVASK_ISA=%s no es cap cami (avx512, avx2, doble o portable); "
                         "es fa servir %s\n",
                         isa, nomcami(a.cami));
        else if (!camipossible(c))
            std::fprintf(avisos,
                         "morvask: MORVASK_ISA=%s: aquest processador o aquest programa no el tenen; es fa servir %s\n",
                         isa, nomcami(a.cami));
        else
            a.cami = c;
    }
    return a;
}

}  // namespace morvask::driver
