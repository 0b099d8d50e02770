// The time levels of a run, read from its files through the io layer as
// morvask-plot reads them (the descriptor, morvask.dat, morvask.run), and
// their diagnostics. Reading writes nothing.
#pragma once

#include <string>
#include <vector>

#include "io/instant.h"
#include "tools/diagnosi/diagnosi.h"
#include "tools/espai.h"

namespace morvask::eines {

struct Nivells {
    Graella g;
    double rotacio = 1;  // the run's nf; 1 when morvask.run does not say
    size_t n = 0;        // whole records of morvask.dat
    long dt = 15;        // minutes between them
    bool datat = false;  // the run has a start, `inici`
    Instant inici;
    std::string dades;                // morvask.dat
    std::vector<std::string> avisos;  // what disagrees, for the user
};

// Reads the run in `dir`. Throws ErrorEina (tools/comu/error.h) when there
// is no run there, no record, or a record cut short in a run that has
// ended.
Nivells llegirnivells(const std::string& dir);

// The diagnostics of every level, the first the analysis.
std::vector<Diagnosi> diagnostica(const Nivells& r);

}  // namespace morvask::eines
