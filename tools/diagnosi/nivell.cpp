/*
 * Gathers the numbers of one level from alcades, canvi and flux, none of which depends on
 * another's result.
 */
#include "tools/comu/fisic.h"
#include "tools/diagnosi/diagnosi.h"

namespace morvask::eines {

Diagnosi diagnosi(const Graella& g, const std::vector<double>& w, double rotacio, const float* z, const float* z1) {
    Diagnosi d;
    Alcades a = alcades(g, w, z);
    d.mitjana = a.mitjana, d.minim = a.minim, d.maxim = a.maxim;
    d.canvi = canvi(g, w, z, z1);
    Flux f = flux(g, w, rotacio, z);
    d.energia = f.energia, d.enstrofia = f.enstrofia, d.ventmaxim = f.ventmaxim;
    // Checks the whole level, including the rows flux leaves out.
    d.fisic = fisic(z, static_cast<size_t>(g.files) * g.cols) == Fisic::si;
    return d;
}

}  // namespace morvask::eines
