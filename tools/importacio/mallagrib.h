// The grid of a GRIB message: only a regular latitude-longitude one is
// the run's, in any order of its points; the coordinates of its rows and
// columns, and where each point lies among the message's values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

// The grid as the message describes it.
struct GeometriaGrib {
    long ni = 0, nj = 0;                        // points along a parallel, along a meridian
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;  // the first and the last point, degrees
    bool inegatiu = false;                      // i runs westward
    bool jconsecutiu = false;                   // the points of a column follow each other
    bool alternades = false;                    // every other row (column) runs backwards
};

struct MallaGrib {
    std::vector<double> lats, lons;  // of rows j and columns i, in the message's order
    GeometriaGrib g;
    // The place among the values of the point of row j, column i.
    size_t index(size_t j, size_t i) const;
};

// Refuses, with what to do instead, a grid of type `tipus` (the message's
// gridType) other than a regular latitude-longitude one.
void comprovarmalla(const std::string& tipus, const std::string& nomvar, const std::string& entrada);

// The coordinates of `g`, which must account for `nvalors` values.
MallaGrib mallade(const GeometriaGrib& g, size_t nvalors, const std::string& nomvar, const std::string& entrada);

}  // namespace morvask::eines
