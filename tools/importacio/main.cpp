// morvask-import: writes morvask.txt, the run's input field, from a GRIB
// or NetCDF file of 500 hPa heights or geopotential (an analysis as
// forecasters download it, a reanalysis, a model run).
//
// The program's grid is regular, south to north or north to south as the
// header says, at most 199 x 199 points, and every point needs a height, so
// the box is cut out here, latitudes are put in ascending order, and
// missing values are either refused or filled on request.
//
// The time of the analysis goes to morvask.inici beside morvask.txt, for
// the run to record, so that the maps and the NetCDF file of the forecast
// carry the real dates.
//
// This file wires the steps, in the order of their refusals; each step
// throws, and main says what went wrong once.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/comu/error.h"
#include "tools/comu/linia.h"
#include "tools/comu/nc.h"
#include "tools/espai.h"
#include "tools/importacio/caixa.h"
#include "tools/importacio/escriptura.h"
#include "tools/importacio/font.h"
#include "tools/importacio/lectura.h"
#include "tools/importacio/mida.h"
#include "tools/importacio/omplir.h"
#include "tools/importacio/opcions.h"
#include "tools/importacio/variable.h"

namespace morvask::eines {
namespace {

Lectura llegirnetcdf(const Demanda& o) {
    FitxerNc fitxer = obrirentrada(o.entrada);
    const int f = fitxer.id();
    Lectura r;
    const Variable var = trobarvariable(f, o.nomvar, o.entrada);
    r.nomvar = var.nom;
    r.posicio = situar(f, var, o.temps, o.data, o.nivell, o.entrada);
    if (!r.posicio.nivell.empty()) r.nomvar += " at " + r.posicio.nivell;
    const std::vector<double> lats = coordenades(f, var.dims.end()[-2]), lons = coordenades(f, var.dims.back());
    const Emmagatzematge valors = emmagatzematge(f, var);
    const double metres = divisor(f, var, o.unitats);
    r.caixa = triarcaixa(lats, lons, o);
    comprovarmida(f, o.entrada);
    r.camp = llegircamp(f, var, r.posicio, r.caixa, valors, metres, lats, lons);
    return r;
}

void importa(const Demanda& o) {
    const Desti desti = preparardesti(o.sortida, o.entrada);
    Lectura r = formatde(o.entrada) == Format::grib ? llegirgrib(o) : llegirnetcdf(o);
    if (size_t omplerts = omplirbuits(r.camp, o.omplir))
        std::fprintf(desti.informe, "filled %zu missing points from their neighbours\n", omplerts);
    escriurecamp(desti, r.caixa, r.camp, r.nomvar);
    escriureinici(desti, r.posicio);
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    Demanda o;
    try {
        if (auto estat = linia(&o).llegir(argc, argv)) return *estat;
        importa(o);
        return 0;
    } catch (const ErrorLinia& x) {
        return fallada("morvask-import", x.what());
    } catch (const ErrorEina& x) {
        return fallada("morvask-import", x.what());
    }
}
