// Running an experiment's prepared members: each one the unchanged program
// in its own folder, answered from its respostes.txt, with what it says in
// consola.txt and how it ended in membre.txt.
#pragma once

#include <string>
#include <vector>

#include "tools/experiment/experiment.h"
#include "tools/espai.h"

namespace morvask::experiment {

// Runs the members of `dir`, at most `j` at once. Throws std::runtime_error.
void executa(const std::string& dir, const std::vector<Membre>& membres, int j, const std::string& morvask);

// Runs the one prepared member in `md` (a line of the job file); returns
// its exit status.
int executaunmembre(const std::string& md, const std::string& morvask);

}  // namespace morvask::experiment
