// The run-configuration dialogue.
#pragma once

#include <cstdio>

#include "base/opcions.h"
#include "driver/consola.h"
#include "driver/espai.h"

namespace morvask::driver {

// The dialogue's answers are the run's settings.
using Respostes = Opcions;

enum class Final { complet, senseentrada };

// Asks the questions of the table of options (base/taulaopcions.h) on `out`
// and reads the answers from `in` into `r`, which starts from the defaults
// of Opcions: a setting that is not asked keeps its default. Ends with
// `senseentrada` when the input ends at a question that has no default
// (the count and the yes/no questions).
Final dialeg(Lector& in, FILE* out, Opcions* r);

}  // namespace morvask::driver
