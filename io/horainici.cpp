/*
 * Keeps the analysis time as one `inici` line, accepting on reading only what llegirinstant
 * accepts.
 */
#include "io/horainici.h"

#include <cerrno>

#include "io/fitxers.h"
#include "io/instant.h"
#include "io/resum.h"

namespace morvask::io {

bool escriurehorainici(const char* cami, const std::string& analisi) {
    return substituirnom(cami, "inici = " + analisi + "\n");
}

HoraInici llegirhorainici(const char* cami, std::string& analisi) {
    std::string text;
    if (!llegirlimitat(cami, 65536, text) && errno == ENOENT) return HoraInici::absent;
    for (const auto& kv : llegirclaus(text)) {
        if (kv.first != "inici") continue;
        Instant t;
        // A first `inici` that does not read ends the search, so a later one is not tried and
        // `analisi` stays untouched.
        if (!llegirinstant(kv.second, &t)) break;
        analisi = kv.second;
        return HoraInici::llegida;
    }
    return HoraInici::sensehora;
}

}  // namespace morvask::io
