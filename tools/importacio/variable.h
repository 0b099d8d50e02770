// The field in the input file: the variable on latitude and longitude,
// the point along every other dimension (the time asked for, the one
// level), the analysis time that goes to morvask.inici, and its units.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

struct Variable {
    int id = -1;
    std::string nom;
    std::vector<int> dims;  // latitude and longitude the last two
};

// The variable named, or the only one with latitude and longitude as its
// last two dimensions (`nom` ""), of the open file `f` that the messages
// call `entrada`.
Variable trobarvariable(int f, const std::string& nom, const std::string& entrada);

struct Posicio {
    std::vector<size_t> inici;  // along each dimension before latitude and longitude
    std::string analisi;        // the time of the field, YYYY-MM-DDTHH:MMZ; "" when unknown
    std::string perque;         // why it is unknown
    std::string nivell;         // the pressure level chosen, "500 hPa", for the report; "" when none was
};

// The field's point along its other dimensions: the time at index
// `temps`, or the one at `data` (as textinstant writes it) when that is
// not "", the pressure level `nivell` (hPa; 0: the only one, or 500 hPa
// among several), and a single value along any other.
Posicio situar(int f, const Variable& v, long temps, const std::string& data, double nivell,
               const std::string& entrada);

// The coordinates along dimension `dim`, from its coordinate variable.
std::vector<double> coordenades(int f, int dim);

// What divides the variable's values into metres: 1 for heights, the
// standard gravity for geopotential; by its units attribute, or by
// `donades` (--units) when that is not "".
double divisor(int f, const Variable& v, const std::string& donades);

}  // namespace morvask::eines
