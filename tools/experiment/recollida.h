// Collecting an experiment: each member's folder as its run left it, the
// scores against the verifying analyses and persistence, and the report
// folder DIR/informe with its maps and plots.
#pragma once

#include <string>

namespace experiment {

// Collects `dir`, with map panels of `amplada` x `alcada` pixels. Throws
// std::runtime_error.
void recull(const std::string& dir, int amplada, int alcada);

}  // namespace experiment
