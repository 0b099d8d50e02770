// The GRIB path of the import: the message chosen, its grid and values
// decoded, the box cut out as from a NetCDF file, and the heights refused
// unless they can be the run's.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "io/fitxers.h"
#include "tools/comu/error.h"
#include "tools/comu/fisic.h"
#include "tools/comu/text.h"
#include "tools/importacio/font.h"
#include "tools/importacio/grib.h"
#include "tools/importacio/triagrib.h"
#include "tools/importacio/unitats.h"

namespace morvask::eines {
namespace {

// What divides the message's values into metres, by its units or --units.
double divisorde(const Missatge& m, const Demanda& o, const std::string& nomvar) {
    const std::string unitats = o.unitats.empty() ? m.unitats : o.unitats;
    if (double d = divisorunitats(unitats)) return d;
    throw ErrorEina(nomvar + " in " + o.entrada + " has units '" + unitats +
                    "': morvask-import knows heights in m and geopotential in m2 s-2");
}

// A bad decoding (a wrong packing, a corrupt data section) gives values
// no height has: the box's known points must pass the tools' one test of
// a level.
void comprovaralcades(const Camp& camp, const std::string& nomvar, const std::string& entrada) {
    std::vector<float> z;
    for (size_t k = 0; k < camp.z.size(); k++)
        if (!camp.buit[k]) z.push_back(static_cast<float>(camp.z[k]));
    const Fisic f = fisic(z.data(), z.size());
    if (f == Fisic::nofinit)
        throw ErrorEina(nomvar + " in " + entrada + " decodes to values that are not finite: the message is corrupt");
    if (f == Fisic::foradebanda) {
        auto [minim, maxim] = std::minmax_element(z.begin(), z.end());
        throw ErrorEina(nomvar + " in " + entrada + " decodes to heights from " + textg(*minim) + " to " +
                        textg(*maxim) + " m, not all within the " + textg(ALCADAMINIMA) + " to " + textg(ALCADAMAXIMA) +
                        " m of a 500 hPa field: check --var, --level and --units");
    }
}

}  // namespace

Lectura llegirgrib(const Demanda& o) {
    Identitat id;
    if (examinar(o.entrada.c_str(), id) && !id.normal)
        throw ErrorEina("cannot open " + o.entrada + ": not a regular file");
    const std::vector<Missatge> ms = llegirmissatges(o.entrada);
    const Tria t = triarmissatge(ms, o);
    const Missatge& m = ms[t.index];
    Lectura r;
    r.posicio = t.posicio;
    r.nomvar = m.nom + " at " + t.posicio.nivell;
    const Valors v = decodificar(o.entrada, m, r.nomvar);
    const double metres = divisorde(m, o, r.nomvar);
    r.caixa = triarcaixa(v.malla.lats, v.malla.lons, o);

    Camp& camp = r.camp;
    const size_t nf = camp.files = r.caixa.files.size(), ncols = camp.cols = r.caixa.cols.size();
    camp.z.resize(nf * ncols);
    camp.buit.resize(nf * ncols);
    for (size_t i = 0; i < nf; i++)
        for (size_t j = 0; j < ncols; j++) {
            const size_t k = v.malla.index(r.caixa.files[i], r.caixa.cols[j]);
            const bool b = v.buit[k];
            camp.buit[i * ncols + j] = b;
            camp.nbuits += b;
            // Through single precision, as the values of a NetCDF file
            // made of the message are stored, so that both give one field.
            camp.z[i * ncols + j] = b ? 0 : static_cast<float>(v.z[k]) / metres;
        }
    comprovaralcades(camp, r.nomvar, o.entrada);
    if (metres != 1) r.nomvar += " (geopotential, divided by g = " + textg(GRAVETAT) + " m s-2)";
    return r;
}

}  // namespace morvask::eines
