// The pictures of the report: map panels drawn by GrADS and score plots
// drawn by gnuplot.
#pragma once

#include <string>
#include <vector>

#include "tools/experiment/experiment.h"
#include "tools/experiment/informe.h"
#include "tools/espai.h"

namespace morvask::experiment {

// The map pages: every member at `lead` hours and at its last level, and
// each member less the first at `lead`, on the grid of the analysis `a`,
// into `inf`. What cannot be drawn goes to `senseres`.
std::vector<Pagina> mapes(const std::string& inf, const Camp& a, const std::vector<Resultat>& rs, int lead,
                          const std::string& inici, int amplada, int alcada, std::vector<std::string>* senseres);

// One PNG per score against lead time into `inf`, listed in `fets`;
// returns "" or why they were not drawn.
std::string grafics(const std::string& inf, const std::vector<Fila>& files, const std::vector<Resultat>& rs,
                    std::vector<Pagina>* fets);

}  // namespace morvask::experiment
