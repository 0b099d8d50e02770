// Collecting an experiment: each member's folder as its run left it, the
// scores against the verifying analyses and persistence, and the report
// folder DIR/informe with its maps and plots.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::experiment {

// Collects `dir`, with map panels of `amplada` x `alcada` pixels; returns
// how many members ran their forecast (to its end, or to a solve that did
// not converge). Throws std::runtime_error.
int recull(const std::string& dir, int amplada, int alcada);

}  // namespace morvask::experiment
