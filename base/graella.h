// The grid that every field lives on, shared by the model and the data
// files.
#pragma once

#include <cstdint>

namespace morvask::base {

// A 200 x 200 grid of floats indexed [row][column]; a grid's values lie in
// rows 1 to files and columns 1 to cols.
const int MIDA = 200;
const int MAXPUNTS = 199;  // largest number of rows or of columns
typedef float GridField[MIDA][MIDA];

// The six header values of an analysis, in the order the input gives
// them: row i lies at latitude lat1 + (i - 1) dlat, column j at longitude
// lon1 + (j - 1) dlon.
struct Capcalera {
    float columnes = 0.0f;  // value 1
    float lon1 = 0.0f;      // value 2
    float dlon = 0.0f;      // value 3
    float files = 0.0f;     // value 4
    float lat1 = 0.0f;      // value 5
    float dlat = 0.0f;      // value 6
};

// The grid of a forecast: its header, its shape (from header values 1 and
// 4) and its spacing d in metres.
struct Malla {
    Capcalera hdr;
    int32_t files = 0;
    int32_t cols = 0;
    float d = 0.0f;
};

}  // namespace morvask::base
