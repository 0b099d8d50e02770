// The one message of a GRIB file that --var, --level and --time name, as
// they name a variable, a level and a time of a NetCDF file: the only
// variable unless --var says, 500 hPa among several levels unless --level
// says, the first time unless --time says. Messages that those cannot
// tell apart are refused with the list of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/espai.h"
#include "tools/importacio/grib.h"
#include "tools/importacio/opcions.h"
#include "tools/importacio/variable.h"

namespace morvask::eines {

struct Tria {
    size_t index = 0;  // into the messages
    Posicio posicio;   // its time, and its level for the report
};

Tria triarmissatge(const std::vector<Missatge>& ms, const Demanda& o);

}  // namespace morvask::eines
