// The files of the run that are read and the two that are written, the
// outputs refused before anything is read or made when they would take
// the place of any file of the run.
#pragma once

#include <string>

#include "tools/espai.h"
#include "tools/exportacio/opcions.h"

namespace morvask::eines {

struct Camins {
    std::string ctl, dat, run;   // read
    std::string sortida, temps;  // written: the NetCDF file, morvask-temps.ctl
};

Camins camins(const Demanda& o);

}  // namespace morvask::eines
