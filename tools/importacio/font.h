// The input, whichever its format: told apart by its first bytes, and the
// field read from it as the rest of the import takes it.
#pragma once

#include <string>

#include "tools/espai.h"
#include "tools/importacio/caixa.h"
#include "tools/importacio/lectura.h"
#include "tools/importacio/opcions.h"
#include "tools/importacio/variable.h"

namespace morvask::eines {

// The field as read from the input, which is closed again.
struct Lectura {
    std::string nomvar;  // what the report calls it: "gh at 500 hPa"
    Posicio posicio;
    Caixa caixa;
    Camp camp;
};

enum class Format { netcdf, grib };

// GRIB when a message starts within the first bytes of `cami` and it is
// not a NetCDF or HDF5 file; NetCDF otherwise, whose library then says
// what else it is.
Format formatde(const std::string& cami);

// The field of the GRIB file `o.entrada`, chosen by --var, --level and
// --time; refused, in an ErrorEina, when it cannot be the run's.
Lectura llegirgrib(const Demanda& o);

}  // namespace morvask::eines
