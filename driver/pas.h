// One time step of a run, as the program, the tests and the benchmarks
// take it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/graella.h"
#include "driver/registrador.h"
#include "model/camps.h"
#include "model/configuracio.h"
#include "model/relaxacio.h"

// A tendency solve: relaxacio, or relaxaciodirecta for comparisons.
typedef bool (*Solucio)(Escombrador& e, GridField& forc, GridField& resid, int32_t& comptador, FILE* out);

enum class Pas { fet, noconvergeix, noescrit };

// Step number `istep`: the smoothing decision and filtre, the forcing, the
// solve by the sweeper `e` (its sweeps in comptador), the progress report on a cleared
// `informe`, the second smoothing decision and filtre2, the frame of X,
// the height update, and the step's record appended to `dades` by
// `registre`. A solve
// that does not converge prints its lines to `informe` and ends the step
// there (noconvergeix); a failed write gives noescrit, its reason in
// registre.error().
Pas pas(const Configuracio& conf, Camps& c, Escombrador& e, int32_t& comptador, int32_t istep, FILE* informe,
        FILE* dades, Registrador& registre, Solucio resoldre = relaxacio);
