#include "driver/resum.h"

#include <cstdio>

#include "io/fitxers.h"
#include "io/horainici.h"
#include "io/resum.h"
#include "model/estat.h"

std::string llegirinici() {
    std::string analisi;
    HoraInici h = llegirhorainici("morvask.inici", analisi);
    if (h == HoraInici::llegida) return analisi;
    if (h == HoraInici::sensehora)
        std::fprintf(stderr,
                     "morvask: morvask.inici no diu l'hora de l'analisi (inici = AAAA-MM-DDTHH:MMZ); "
                     "no es fa servir\n");
    return "";
}

std::string textresum(const Configuracio& conf, const std::string& inici, const char* cami, int fils) {
    Resum r;
    r.dtmin = conf.dtmin;
    r.nintervals = conf.nintervals;
    r.nf = static_cast<double>(nf);
    r.bihemis = conf.bihemis;
    r.filtrar = conf.filtrar;
    r.canvisigne = conf.canvisigne;
    r.equador = equador;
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

bool escriureresum(const std::string& resum, int registres, const std::string& escombrades, Desenllac desenllac) {
    return substituirnom("morvask.run", resum + cuaresum(registres, escombrades, nomdesenllac(desenllac)));
}
