// Setting up an experiment's folder: its fields, the experiment as it will
// be collected, one folder per member with its input and its answers, and
// the job files that run the members elsewhere.
#pragma once

#include <string>

#include "tools/experiment/experiment.h"
#include "tools/espai.h"

namespace morvask::experiment {

// The experiment file as written into the folder, paths relative to it.
std::string textexperiment(const Experiment& e);

// Sets up `dir` for `e`, whose paths are relative to `base`; `origen` is
// the experiment file as given and `morvask` the program the members run.
// Only a folder of an earlier experiment is cleared. Throws
// std::runtime_error.
void prepara(Experiment e, const std::string& base, const std::string& dir, const std::string& origen,
             const std::string& morvask);

}  // namespace morvask::experiment
