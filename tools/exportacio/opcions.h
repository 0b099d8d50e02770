// What morvask-netcdf's command line asks, and the table that reads it.
#pragma once

#include <string>

#include "io/instant.h"
#include "tools/comu/linia.h"
#include "tools/espai.h"

namespace morvask::eines {

struct Demanda {
    std::string ctl = "morvask.ctl", dat, sortida;
    long dt = 15;
    Instant inici;
    std::string dtdonat, inicidonat;  // --dt and --start as given; "" when not
    std::string ordre;                // the command line, for the file's history
};

// The options, their help and their checks, filling `o`.
Linia linia(Demanda* o);

}  // namespace morvask::eines
