// The box of the grid that goes to morvask.txt: the rows and columns of
// the file inside the latitudes and longitudes asked for, every K-th one,
// in ascending order, on the regular grid of at most 199 x 199 points
// that the program takes.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/espai.h"
#include "tools/importacio/opcions.h"

namespace morvask::eines {

struct Caixa {
    std::vector<size_t> files, cols;  // indices into the file's latitudes and longitudes
    double lat0 = 0, dlat = 0, lon0 = 0, dlon = 0;
};

// The box of `o` (--lat, --lon, --stride) on the file's coordinates.
Caixa triarcaixa(const std::vector<double>& lats, const std::vector<double>& lons, const Demanda& o);

}  // namespace morvask::eines
