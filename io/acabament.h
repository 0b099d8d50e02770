// Whether a run folder holds a run that has ended, and which of a set of
// run folders ended last: what `make plot` and `make netcdf` say when they
// are pointed at a run that was cancelled or is still going.
#pragma once

#include <string>

#include "io/espai.h"

namespace morvask::io {

struct Acabament {
    bool dades = false;  // morvask.dat is there
    long long mida = 0;  // its size in bytes
    bool resum = false;  // morvask.run is there (the run started)
    int illegible = 0;   // why it could not be read (errno: a FIFO, a device, far too large), 0 when it was
    std::string final;   // its `final`: encurs while the run goes on, "" when not said
    long long quan = 0;  // when morvask.run was last written, in the file system's clock
    // Ended, one way or another, with at least one record.
    bool acabada() const { return mida > 0 && !final.empty() && final != "encurs"; }
};

Acabament acabament(const std::string& dir);

// The folder in `runs` whose run ended last, as "runs/NAME", or "".
std::string darreraacabada(const std::string& runs);

}  // namespace morvask::io
