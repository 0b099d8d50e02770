// The run as a CF NetCDF file: z(time, plev, lat, lon), the 500 hPa
// height of every record, on the run's grid and time axis.
#pragma once

#include <string>

#include "tools/espai.h"
#include "tools/exportacio/lectura.h"

namespace morvask::eines {

// Writes the whole file at `cami` (the temporary one), closed; `sortida`
// names it in the messages; `historia` is its history line.
void escriurenetcdf(const std::string& cami, const std::string& sortida, const Run& r, const std::string& historia);

}  // namespace morvask::eines
