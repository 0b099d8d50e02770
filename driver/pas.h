// One time step of a run as the program takes it: the model's step, the
// progress report and the step's record.
#pragma once

#include <cstdio>

#include "base/graella.h"
#include "driver/registrador.h"
#include "model/pas.h"
#include "model/previsio.h"
#include "driver/espai.h"

namespace morvask::driver {

enum class Pas { fet, noconvergeix, noescrit };

// The next step of p (ferpas, its solve by `resoldre`), the progress report
// on a cleared `informe`, and the step's record appended to `dades` by
// `registre`. A solve that does not converge prints its lines to `informe`
// and ends the step there (noconvergeix); a failed write gives noescrit,
// its reason in registre.error().
Pas pas(Previsio& p, FILE* informe, FILE* dades, Registrador& registre, Solucio resoldre = relaxacio);

}  // namespace morvask::driver
