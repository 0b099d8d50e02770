// What morvask-import's command line asks, and the table that reads it.
#pragma once

#include <string>

#include "tools/comu/linia.h"
#include "tools/espai.h"

namespace morvask::eines {

struct Demanda {
    std::string entrada, sortida = "morvask.txt", nomvar, unitats;
    long temps = 0, pas = 1;
    std::string data;  // --time as a date, as morvask.inici writes it; "" for an index
    bool omplir = false, caixalat = false, caixalon = false;
    double s = 0, n = 0, w = 0, e = 0;  // the box; e past 360 when it crosses the date line
    double nivell = 0;                  // --level, hPa; 0 when not given
};

// The options, their help and their checks, filling `o`.
Linia linia(Demanda* o);

}  // namespace morvask::eines
