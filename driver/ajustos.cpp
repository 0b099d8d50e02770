#include "driver/ajustos.h"

#include <cerrno>
#include <cstdlib>

Ajustos llegirajustos(const char* fils, const char* isa, FILE* avisos) {
    Ajustos a;
    if (fils && *fils) {
        char* fi;
        errno = 0;
        const long n = std::strtol(fils, &fi, 10);
        if (*fi == '\0' && fi != fils && n >= 1)
            a.fils = n > 64 || errno == ERANGE ? 64 : static_cast<int>(n);
        else
            std::fprintf(avisos,
                         "morvask: MORVASK_THREADS=%s no es un nombre enter d'1 en amunt; "
                         "es fan servir els fils per defecte\n",
                         fils);
    }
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
