// One time step of a run as the program takes it: the model's step, the
// progress report and the step's record.
#pragma once

#include <cstdio>

#include "base/graella.h"
#include "model/pas.h"
#include "model/previsio.h"

// The writer of a step's record: escriureregistre, or the driver's own,
// which also keeps count of the whole records for an interruption.
typedef bool (*Escriptor)(FILE* dades, const GridField& F, int nfiles, int ncols);

enum class Pas { fet, noconvergeix, noescrit };

// The next step of p (ferpas, its solve by `resoldre`), the progress report
// on a cleared `informe`, and the step's record appended to `dades` by
// `escriure`. A solve that does not converge prints its lines to `informe`
// and ends the step there (noconvergeix); a failed write gives noescrit.
Pas pas(Previsio& p, FILE* informe, FILE* dades, Escriptor escriure, Solucio resoldre = relaxacio);
