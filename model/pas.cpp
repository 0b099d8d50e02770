/*
 * Advances geopot by one step, with X holding first the forcing and then the solved tendency.
 */
#include "model/pas.h"

#include "model/actualitzacio.h"
#include "model/filtre.h"
#include "model/forcament.h"

namespace morvask::model {

bool ferpas(Previsio& p, Solucio resoldre) {
    const Opcions& o = p.opcions;
    if (calfiltrar(o.bihemis, o.filtrar, p.comptador)) filtre(p);
    forcament(p);
    p.noconvergeix =
        !resoldre(p.escombrador, p.malla, Sistema{p.X, p.camps.forc, p.camps.resid}, p.comptador, p.residu);
    if (p.noconvergeix) return false;
    // Decided afresh because the solve updates p.comptador: with bihemis 1 and filtrar 0, a count
    // of 3001 smooths X.
    if (calfiltrar(o.bihemis, o.filtrar, p.comptador)) filtre2(p);
    contorn(p.malla, p.X);
    actualitzacio(p.malla, o.dtmin, o.bihemis, p.X, p.geopot);
    p.passos = p.passos + 1;
    return true;
}

}  // namespace morvask::model
