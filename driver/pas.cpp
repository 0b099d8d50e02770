#include "driver/pas.h"

#include "driver/consola.h"
#include "model/actualitzacio.h"
#include "model/estat.h"
#include "model/filtre.h"
#include "model/forcament.h"

Pas pas(const Configuracio& conf, Camps& c, Escombrador& e, int32_t& comptador, int32_t istep, FILE* informe,
        FILE* dades, Registrador& registre, Solucio resoldre) {
    if (calfiltrar(conf.bihemis, conf.filtrar, comptador)) filtre();
    forcament(conf, c);
    if (!resoldre(e, c.forc, c.resid, comptador, informe)) return Pas::noconvergeix;
    netejarconsola(informe);
    std::fprintf(informe, "Comptador=%d\nInterval=%d\n\n", comptador, istep);
    if (calfiltrar(conf.bihemis, conf.filtrar, comptador)) filtre2();
    contorn();
    actualitzacio(conf.dtmin, conf.bihemis);
    // The record right after the update: the advanced field.
    if (!registre.escriure(dades, geopot, files, cols)) return Pas::noescrit;
    return Pas::fet;
}
