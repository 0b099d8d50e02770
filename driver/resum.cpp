#include "driver/resum.h"

#include <cerrno>
#include <cstdio>

#include "io/fitxers.h"
#include "io/instant.h"
#include "io/resum.h"
#include "model/estat.h"

std::string llegirinici() {
    // Opened as the run's own files are: a FIFO there does not hang the run,
    // and a device or a huge file is not read.
    std::string text;
    if (!llegirlimitat("morvask.inici", 65536, text) && errno == ENOENT) return "";
    for (const auto& kv : llegirclaus(text)) {
        if (kv.first != "inici") continue;
        Instant t;
        if (llegirinstant(kv.second, &t)) return kv.second;
        break;
    }
    std::fprintf(stderr,
                 "morvask: morvask.inici no diu l'hora de l'analisi (inici = AAAA-MM-DDTHH:MMZ); "
                 "no es fa servir\n");
    return "";
}

std::string textresum(const Opcions& o, const Configuracio& conf, const std::string& inici, const char* cami,
                      int fils) {
    Resum r;
    static_cast<Opcions&>(r) = o;
    r.cols = cols;
    r.lon1 = static_cast<double>(conf.hdr[2]);
    r.dlon = static_cast<double>(conf.hdr[3]);
    r.files = files;
    r.lat1 = static_cast<double>(conf.hdr[5]);
    r.dlat = static_cast<double>(conf.hdr[6]);
    r.inici = inici;
    r.cami = cami;
    r.fils = fils;
    return capresum(r);
}

bool escriureresum(const std::string& resum, int registres, const std::string& escombrades, const char* final) {
    return substituirnom("morvask.run", resum + cuaresum(registres, escombrades, final));
}
