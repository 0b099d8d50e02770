// A run's time axis as its files give it: the grid of its descriptor, the
// whole records of morvask.dat and their times from morvask.run, checked
// as GrADS will count them, and written as DIR/morvask-temps.ctl, the
// run's descriptor with one time per record. morvask-temps and
// morvask-plot both write that file through here.
#pragma once

#include <functional>
#include <string>

#include "io/temps.h"
#include "tools/espai.h"

namespace morvask::eines {

struct EixTemps {
    Ctl ctl;            // the run's descriptor, as read
    Temps temps;        // records, time step, start
    std::string dades;  // morvask.dat as read
};

// Reads the run of `dir` and writes its morvask-temps.ctl. `dt` is the
// time step to take when morvask.run gives none, `dtdonat` and
// `inicidonat` the --dt and --start as typed ("" when not given); each
// warning goes to `avis`. Throws ErrorEina.
EixTemps escriureeixtemps(const std::string& dir, long dt, const std::string& dtdonat, const std::string& inicidonat,
                          const std::function<void(const std::string&)>& avis);

}  // namespace morvask::eines
