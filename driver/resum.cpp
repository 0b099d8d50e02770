/*
 * Gathers what morvask.run says and leaves its wording and the file's replacement to the io
 * functions: textresum makes the head from the forecast's settings and grid, and escriureresum
 * joins a head to its tail.
 */
#include "driver/resum.h"

#include <cstdio>

#include "io/fitxers.h"
#include "io/horainici.h"
#include "io/resum.h"

namespace morvask::driver {

std::string llegirinici() {
    std::string analisi;
    HoraInici h = llegirhorainici("morvask.inici", analisi);
    if (h == HoraInici::llegida) return analisi;
    // Only this result warns; whatever else kept the time from being read gives "" in silence.
    if (h == HoraInici::sensehora)
        std::fprintf(stderr,
                     "morvask: morvask.inici no diu l'hora de l'analisi (inici = AAAA-MM-DDTHH:MMZ); "
                     "no es fa servir\n");
    return "";
}

std::string textresum(const Previsio& p, const std::string& inici, const char* cami, int fils) {
    const Malla& m = p.malla;
    Resum r;
    // Assigns just the Opcions base of r, all the settings at one stroke.
    static_cast<Opcions&>(r) = p.opcions;
    r.cols = m.cols;
    r.lon1 = static_cast<double>(m.hdr.lon1);
    r.dlon = static_cast<double>(m.hdr.dlon);
    r.files = m.files;
    r.lat1 = static_cast<double>(m.hdr.lat1);
    r.dlat = static_cast<double>(m.hdr.dlat);
    r.inici = inici;
    r.cami = cami;
    r.fils = fils;
    return capresum(r);
}

bool escriureresum(const std::string& resum, int registres, const std::string& escombrades, Desenllac desenllac,
                   std::string& text) {
    // assign keeps the capacity text already has, so room reserved beforehand is used again.
    text.assign(resum);
    afegircuaresum(text, registres, escombrades, nomdesenllac(desenllac));
    return substituirnom("morvask.run", text);
}

}  // namespace morvask::driver
