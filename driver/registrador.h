// The writer of a run's records, which keeps the reason when a write
// fails: the plain one (escriureregistre), or the driver's own, which
// also keeps count of the whole records for an interruption.
#pragma once

#include <cstdio>

#include "base/graella.h"
#include "driver/espai.h"

namespace morvask::driver {

struct Registrador {
    virtual ~Registrador() = default;
    // Appends one whole record of F to `dades`. False, the reason kept for
    // error(), when a write failed.
    virtual bool escriure(FILE* dades, const GridField& F, int files, int cols);
    // The errno of the latest write that failed; 0 while none has.
    int error() const { return errada; }

  protected:
    int errada = 0;
};

}  // namespace morvask::driver
