// The tool's calls into the GRIB library: the messages of a file, by the
// keys that tell them apart, and the grid and values of the one chosen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/espai.h"
#include "tools/importacio/mallagrib.h"

namespace morvask::eines {

struct Missatge {
    size_t numero = 0;        // from 1, in the file's order
    long long on = 0;         // where it starts in the file
    std::string nom;          // shortName: gh, z, t ...
    std::string unitats;      // gpm, m**2 s**-2 ...
    std::string tipusnivell;  // typeOfLevel: isobaricInhPa, surface ...
    double hpa = -1;          // its pressure level; negative when it is not on one
    std::string valid;        // the time it is valid at, as morvask.inici writes it
    std::string perque;       // why `valid` is "" when it is
    std::string referencia;   // the time of the run it comes from
    std::string pas;          // stepRange, in the message's own unit
    std::string membre;       // the ensemble member, "" when none
};

// Every message of `entrada`; a file cut short or corrupt, or holding no
// message, is refused.
std::vector<Missatge> llegirmissatges(const std::string& entrada);

// The grid of message `m` (refused unless a regular latitude-longitude
// one), its values in the message's order, and which are missing;
// `nomvar` names the field in the messages.
struct Valors {
    MallaGrib malla;
    std::vector<double> z;
    std::vector<bool> buit;
};
Valors decodificar(const std::string& entrada, const Missatge& m, const std::string& nomvar);

}  // namespace morvask::eines
