/*
 * Wraps the model and the file formats in a few calls that share no state but the Previsio handed
 * to them. An analysis is read first, a forecast is loaded from it, and each step then updates the
 * counters and the flag from which the outcome is worked out.
 */
#include "driver/biblioteca.h"

#include "io/camp.h"
#include "io/dades.h"
#include "io/descriptor.h"
#include "model/derivades.h"

namespace morvask::driver {

bool llegiranalisi(FILE* entrada, Analisi& a, std::string& missatge) {
    std::vector<float> buf(MIDABUF);
    char text[256];
    if (!llegirentrada(entrada, a.malla, buf.data(), text, sizeof text)) {
        missatge = text;
        return false;
    }
    // (The reader numbers the heights from 1.)
    a.alcades.assign(buf.begin() + 1, buf.begin() + 1 + static_cast<size_t>(a.malla.files) * a.malla.cols);
    return true;
}

void carregar(Previsio& p, const Analisi& a, const Opcions& o) {
    p.malla = a.malla;
    // Must follow the copy of the grid, which would overwrite the spacing.
    p.malla.d = espaiat(D_INICIAL, a.malla.hdr.dlat);
    p.opcions = o;
    io::omplircamp(a.alcades.data(), p.malla, p.geopot);
}

std::unique_ptr<Previsio> crearprevisio(const Analisi& a, const Opcions& o, const Ajustos& ajustos) {
    std::unique_ptr<Previsio> p(new Previsio(ajustos));
    carregar(*p, a, o);
    return p;
}

Desenllac desenllac(const Previsio& p) {
    // Tested before the step count, so a failed solve is never reported as complete.
    if (p.noconvergeix) return Desenllac::noconvergeix;
    // Levels 1 to nintervals - 1, and one step at the least.
    const int32_t passos = p.opcions.nintervals > 2 ? p.opcions.nintervals - 1 : 1;
    // With nintervals 10 the run ends after 9 steps, ten levels with the analysis; 0, 1 and 2 all
    // give one step.
    return p.passos >= passos ? Desenllac::complet : Desenllac::encurs;
}

Desenllac avancar(Previsio& p, Solucio resoldre) {
    ferpas(p, resoldre);
    return desenllac(p);
}

int32_t nivells(const Previsio& p) { return p.passos + 1; }

bool escriureregistre(FILE* dades, const Previsio& p) {
    return io::escriureregistre(dades, p.geopot, p.malla.files, p.malla.cols);
}

bool escriuredescriptor(const std::string& plantilla, const Previsio& p, std::string& fet) {
    return pegat(plantilla, p.malla, fet);
}

Cami cami(const Previsio& p) { return camiescombrada(p.escombrador, p.malla); }

// Not const, because asking for the count starts the sweeper's threads.
int fils(Previsio& p) { return filsescombrada(p.escombrador, p.malla); }

}  // namespace morvask::driver
