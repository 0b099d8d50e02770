// One time step of a forecast, as the model takes it: no console, no files.
#pragma once

#include <cstdint>

#include "model/previsio.h"
#include "model/relaxacio.h"
#include "model/espai.h"

namespace morvask::model {

// A tendency solve: relaxacio, or relaxaciodirecta for comparisons.
typedef bool (*Solucio)(Escombrador& e, const Malla& m, const Sistema& s, int32_t& comptador, float& residu);

// The smoothing decision and filtre, the forcing, the solve (its sweeps in
// p.comptador), the second smoothing decision and filtre2, the frame of X
// and the height update, counted in p.passos. A solve that does not
// converge ends the step there and gives false, with p.noconvergeix set and
// its sum of residuals in p.residu.
bool ferpas(Previsio& p, Solucio resoldre = relaxacio);

}  // namespace morvask::model
