// What the drawing of one run shares between its steps: the options, the
// run, the time levels chosen, the scratch folder and the shading levels.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/dibuix/opcions.h"
#include "tools/dibuix/run.h"
#include "tools/espai.h"

namespace morvask::eines {

struct Treball {
    Opcions o;
    Run r;
    Extensio x;
    Tria tria;
    std::vector<long> triats;       // the records drawn, from 0
    std::string feina;              // the scratch folder
    std::string lo, pas, escalons;  // one set of shading levels for every physical frame
    // The frames that are not physical, each drawn on its own shading
    // levels ("LOWEST STEP NLEVELS" by record drawn), and what they are
    // titled with.
    std::map<long, std::string> propies;
    std::string nota;
    std::function<void()> tic;  // looks for a signal while programs run
    std::string nou;            // the NOU of the folder being filled, removed on the way out
};

// frameNNNN.png of record `t`.
std::string nommapa(long t);

}  // namespace morvask::eines
