// The 1-2-1 low-pass filter, applied in place along y and then along x,
// and the rule that decides when it runs.
#pragma once

#include "base/graella.h"
#include "model/previsio.h"
#include "model/espai.h"

namespace morvask::model {

// Smooths rows 1 to files, columns 1 to cols of F in place.
void suavitzar(const Malla& m, GridField& F);

void filtre(Previsio& p);   // smooths geopot
void filtre2(Previsio& p);  // smooths X

// Both smoothing decisions of a step follow this rule.
bool calfiltrar(int bihemis, int filtrar, int comptador);

}  // namespace morvask::model
