// Where the field goes, and writing it: morvask.txt (or the -o file) and,
// beside it, morvask.inici with the time of the analysis.
#pragma once

#include <cstdio>
#include <string>

#include "tools/espai.h"
#include "tools/importacio/caixa.h"
#include "tools/importacio/lectura.h"
#include "tools/importacio/variable.h"

namespace morvask::eines {

struct Desti {
    std::string sortida, camiinici;
    // An output named by something other than a regular file
    // (/dev/stdout, a link, a FIFO) carries the field alone: the reports
    // go to standard error, and no morvask.inici goes beside it.
    bool especial = false;
    FILE* informe = stdout;
};

// The output `sortida` for the input `entrada`, refused before anything
// is read when it would overwrite a file of a run, the input, or cannot
// take morvask.inici beside it.
Desti preparardesti(const std::string& sortida, const std::string& entrada);

// The field `camp` of the box `c` of variable `nomvar`, and its report.
void escriurecamp(const Desti& d, const Caixa& c, const Camp& camp, const std::string& nomvar);

// morvask.inici with the analysis time of `p`, or the warning that it is
// unknown; an earlier import's never stays beside the new field.
void escriureinici(const Desti& d, const Posicio& p);

}  // namespace morvask::eines
