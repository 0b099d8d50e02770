/*
 * Takes one model step, then reports it and appends its record, in that order: a solve that fails
 * leaves no record, and a failed write comes after the progress lines.
 */
#include "driver/pas.h"

#include "driver/consola.h"

namespace morvask::driver {

Pas pas(Previsio& p, FILE* informe, FILE* dades, Registrador& registre, Solucio resoldre) {
    if (!ferpas(p, resoldre)) {
        informenoconvergeix(informe, p.malla, p.residu);
        return Pas::noconvergeix;
    }
    netejarconsola(informe);
    std::fprintf(informe, "Comptador=%d\nInterval=%d\n\n", p.comptador, p.passos);
    // The record right after the update: the advanced field.
    if (!registre.escriure(dades, p.geopot, p.malla.files, p.malla.cols)) return Pas::noescrit;
    return Pas::fet;
}

}  // namespace morvask::driver
