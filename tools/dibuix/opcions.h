// morvask-plot's command line: its table of options and their ranges.
#pragma once

#include <optional>
#include <string>

#include "tools/espai.h"

namespace morvask::eines {

struct Opcions {
    std::string dir = ".", out;  // out "" for DIR/plots/PROJ
    std::string dt, inici;       // as given; "" when not
    std::string proj = "latlon";
    int amplada = 1200, alcada = 900;
    int feines = 1;
    bool nomesdescriptor = false;
    long cada = 1;
    long primer = 0, darrer = 0;  // --levels, 0 when not given
    std::string nivells;          // --levels as given
    std::string hores;            // --hours as given
    double horainici = 0, horafinal = 0;
};

// Reads argv into `o`; the status to end with (after --help, --version or
// a fault, already written), or nothing when the tool goes on.
std::optional<int> llegeixopcions(int argc, char** argv, Opcions* o);

}  // namespace morvask::eines
