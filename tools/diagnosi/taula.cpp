/*
 * Turns the diagnostics of a run into CSV text and puts it in the run's folder. diagnosticarun
 * reads, computes and formats everything before it writes, so an error in those steps leaves an
 * earlier table as it was.
 */
#include "tools/diagnosi/taula.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/fitxers.h"
#include "tools/comu/error.h"

namespace morvask::eines {

const char* const CAPCALERACSV =
    "level,lead_min,date,mean_height_m,min_height_m,max_height_m,rms_change_m,kinetic_energy_m2s2,enstrophy_s2,"
    "max_wind_ms,physical";

// An empty field stands for NaN or infinity, so neither word gets into the table.
std::string camp(double x, const char* format) {
    if (!std::isfinite(x)) return "";
    char b[64];
    std::snprintf(b, sizeof b, format, x);
    return b;
}

// `k` counts from 0, the analysis: with dt = 15, k = 4 is dated 60 minutes after the start.
std::string data(const Nivells& r, size_t k) {
    if (!r.datat) return "";
    return textinstant(afegirminuts(r.inici, static_cast<long>(k) * r.dt));
}

std::string textcsv(const Nivells& r, const std::vector<Diagnosi>& d) {
    std::string s = std::string(CAPCALERACSV) + "\n";
    for (size_t k = 0; k < d.size(); k++) {
        const Diagnosi& x = d[k];
        // The fields must keep the order of CAPCALERACSV. Levels are numbered from 1 but lead
        // times start at 0, so k = 4 gives level 5.
        s += std::to_string(k + 1) + "," + std::to_string(static_cast<long long>(k) * r.dt) + "," + data(r, k) + "," +
             camp(x.mitjana, "%.3f") + "," + camp(x.minim, "%.3f") + "," + camp(x.maxim, "%.3f") + "," +
             camp(x.canvi, "%.6g") + "," + camp(x.energia, "%.6g") + "," + camp(x.enstrofia, "%.6g") + "," +
             camp(x.ventmaxim, "%.6g") + "," + (x.fisic ? "1" : "0") + "\n";
    }
    return s;
}

void escriurecsv(const std::string& dir, const std::string& text) {
    std::string cami = dir + "/diagnostics.csv";
    // The new file is renamed over the name, never written through it,
    // but on a full disk the name is written in place: a link there to
    // one of the run's files would lose it.
    Identitat desti;
    // Compares the files themselves, not their names, so that a link is recognised. When the table
    // cannot be examined, there is nothing to compare.
    if (examinar(cami.c_str(), desti))
        for (const char* entrada : {"morvask.dat", "morvask.ctl", "morvask.run"}) {
            Identitat id;
            if (examinar((dir + "/" + entrada).c_str(), id) && mateixfitxer(id, desti))
                throw ErrorEina(cami + " is " + dir + "/" + entrada + " under another name: not writing over it");
        }
    if (!substituirnom(cami.c_str(), text)) throw ErrorEina("cannot write " + cami + ": " + std::strerror(errno));
}

std::vector<Diagnosi> diagnosticarun(const std::string& dir, std::vector<std::string>* avisos) {
    Nivells r = llegirnivells(dir);
    std::vector<Diagnosi> d = diagnostica(r);
    escriurecsv(dir, textcsv(r, d));
    // `avisos` may be null; it is filled only after the table has been written.
    if (avisos) *avisos = r.avisos;
    return d;
}

}  // namespace morvask::eines
