#include "driver/resum.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "io/fitxers.h"
#include "model/estat.h"

namespace {

// YYYY-MM-DDTHH:MMZ, each field in its range.
bool esdata(const std::string& t) {
    const char* forma = "dddd-dd-ddTdd:ddZ";
    if (t.size() != 17) return false;
    for (size_t k = 0; k < t.size(); k++) {
        if (forma[k] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[k])) : t[k] != forma[k]) return false;
    }
    int mes = std::stoi(t.substr(5, 2)), dia = std::stoi(t.substr(8, 2));
    int hora = std::stoi(t.substr(11, 2)), minut = std::stoi(t.substr(14, 2));
    return mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31 && hora <= 23 && minut <= 59;
}

}  // namespace

std::string llegirinici() {
    std::ifstream f("morvask.inici");
    if (!f) return "";
    std::string linia;
    while (std::getline(f, linia)) {
        size_t igual = linia.find('=');
        if (igual == std::string::npos) continue;
        std::string clau = linia.substr(0, igual), valor = linia.substr(igual + 1);
        auto retallat = [](std::string s) {
            size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        if (retallat(clau) != "inici") continue;
        valor = retallat(valor);
        if (esdata(valor)) return valor;
        break;
    }
    std::fprintf(stderr,
                 "morvask: morvask.inici no diu l'hora de l'analisi (inici = AAAA-MM-DDTHH:MMZ); "
                 "no es fa servir\n");
    return "";
}

std::string textresum(const Configuracio& conf, const std::string& inici, const char* cami, int fils) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "# morvask: settings and outcome of this run\n"
                  "dtmin = %d\nnintervals = %d\nnf = %g\nbihemis = %d\nfiltrar = %d\ncanvisigne = %d\n"
                  "equador = %d\ncols = %d\nlon1 = %.9g\ndlon = %.9g\nfiles = %d\nlat1 = %.9g\ndlat = %.9g\n",
                  conf.dtmin, conf.nintervals, static_cast<double>(nf), conf.bihemis, conf.filtrar, conf.canvisigne,
                  equador, cols, static_cast<double>(conf.hdr[2]), static_cast<double>(conf.hdr[3]), files,
                  static_cast<double>(conf.hdr[5]), static_cast<double>(conf.hdr[6]));
    std::string s = text;
    if (!inici.empty()) s += "inici = " + inici + "\n";
    s += std::string("cami = ") + cami + "\nfils = " + std::to_string(fils) + "\n";
    return s;
}

bool escriureresum(const std::string& resum, int registres, const std::string& escombrades, const char* final) {
    std::string s = resum + "registres = " + std::to_string(registres) + "\nescombrades =" + escombrades +
                    "\nfinal = " + final + "\n";
    return substituirnom("morvask.run", s);
}
