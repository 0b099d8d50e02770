// Reading the run: its descriptor (the grid), its data file (the records
// that are there, since the descriptor always declares 900 times) and its
// time axis from morvask.run, the options and the descriptor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "io/temps.h"
#include "tools/espai.h"
#include "tools/exportacio/atributs.h"
#include "tools/exportacio/camins.h"
#include "tools/exportacio/opcions.h"

namespace morvask::eines {

struct Run {
    Ctl d;
    std::string bytes;  // the data file
    size_t nt = 0;      // its records
    Temps temps;        // with the warnings of what disagrees
    // morvask.run's keys, none for a run without one, and the warnings of
    // the keys left out.
    std::vector<AtributRun> atributs;
    std::vector<std::string> avisos;
};

Run llegirrun(const Demanda& o, const Camins& c);

}  // namespace morvask::eines
