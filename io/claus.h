// The keys of morvask.run in one table: how each one's value reads and
// what it is in a few English words. The run's page shows the words beside
// the keys; the NetCDF file types its attributes by it.
#pragma once

#include <string>

#include "base/taulaopcions.h"
#include "io/espai.h"

namespace morvask::io {

enum class TipusClau {
    enter,  // a whole number (32 bits)
    real,   // a real number
    text,
};

struct ClauResum {
    const char* clau;
    TipusClau tipus;
    const char* glossa;  // in English, a few words: "both hemispheres"
};

// Every key that a run writes, in the order it writes them.
Llista<ClauResum> clausresum();

// The key `clau`, or nullptr for one this program does not write (one of
// an older or a newer program's run).
const ClauResum* clauresum(const std::string& clau);

}  // namespace morvask::io
