// The 1-2-1 low-pass filter, applied in place along y and then along x,
// and the rule that decides when it runs.
#pragma once

#include "base/graella.h"

// Smooths rows 1 to files, columns 1 to cols of F in place.
void suavitzar(GridField& F);

void filtre();   // smooths geopot
void filtre2();  // smooths X

// Both smoothing decisions of a step follow this rule.
bool calfiltrar(int bihemis, int filtrar, int comptador);
