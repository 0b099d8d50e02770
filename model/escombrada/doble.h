// The certified sweep in plain C++: the fast sweep's idea (double
// residuals with a margin, the extended evaluation only where the margin
// cannot decide) without vector intrinsics, for builds whose extended
// type is the software one (off x86, or -DMORVASK_EXT=soft), where the
// straightforward sweep pays integer code for every residual. One thread,
// on X itself. Why it is exact: marges.h, 9.
#pragma once

#include <cfloat>

#include "base/graella.h"
#include "base/precisio.h"
#include "model/escombrada/rapida.h"
#include "model/espai.h"

namespace morvask::model {

// Where the path exists: the software extended type, and double and float
// operations evaluated in their own formats (not in a wider one, as on the
// 32-bit x87), which the argument needs.
constexpr bool DOBLE_DISPONIBLE = !MORVASK_EXT_NATIU && FLT_EVAL_METHOD == 0;

// One sweep, as escombrada in relaxacio.h: every residual into resid, then
// every X advanced; returns the float sum of the absolute residuals in
// column order. Counts its points and fallbacks into r.
float escombradadoble(const Malla& m, GridField& X, const GridField& forc, GridField& resid, Recompte& r);

}  // namespace morvask::model
