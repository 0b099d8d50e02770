// Reading the field: the input opened, how its values are stored, and
// the box read from it, a row at a time, as heights in metres with the
// missing points marked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/comu/nc.h"
#include "tools/espai.h"
#include "tools/importacio/caixa.h"
#include "tools/importacio/variable.h"

namespace morvask::eines {

// The input, refused when it is not a regular file (a FIFO would hang
// the library).
FitxerNc obrirentrada(const std::string& entrada);

// The values that mark a missing point, in the variable's own stored
// values, and the packing that turns those into physical values.
struct Emmagatzematge {
    std::vector<double> buits;
    double escala = 1, desplacament = 0;
};

Emmagatzematge emmagatzematge(int f, const Variable& v);

// The box as the run's field, row by row from south to north.
struct Camp {
    size_t files = 0, cols = 0;
    std::vector<double> z;   // m
    std::vector<bool> buit;  // the missing points
    size_t nbuits = 0;
};

// The box `c` of variable `v` at `p`, its values divided by `divisor`
// into metres; `lats` and `lons` are the file's, for the messages.
Camp llegircamp(int f, const Variable& v, const Posicio& p, const Caixa& c, const Emmagatzematge& e, double divisor,
                const std::vector<double>& lats, const std::vector<double>& lons);

}  // namespace morvask::eines
