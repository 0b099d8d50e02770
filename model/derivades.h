// Grid spacing and first-derivative operators. Every result is returned in
// extended precision, unrounded; the caller's store rounds it.
#pragma once

#include "base/graella.h"
#include "base/precisio.h"
#include "model/espai.h"

namespace morvask::model {

// The grid spacing from its start value (55600 m) and the latitude step:
// (inicial * hdr6) * 2, rounded once, 111200 m per degree.
float espaiat(float inicial, float hdr6);

// Spacing along x: d on every row.
ext dx(const Malla& m);

// Centred second-order difference: (b - a) / (d + d).
ext derivada(float a, float b, float d);

// Centred fourth-order difference: (((a - 8b) + 8c) - e) / (12d).
ext derivada2(float a, float b, float c, float e, float d);

// One-sided difference on the edge ring (centred where the ring runs along
// the direction).
ext derivada0(const Malla& m, float west, float east, float south, float north, float centre, int row, int column,
              int direction);

// First derivative of F at the interior point (i, j) along direction 0 (x)
// or 1 (y), by the stencil of the point's position.
ext derivadacamp(const Malla& m, const GridField& F, int i, int j, int direction);

}  // namespace morvask::model
