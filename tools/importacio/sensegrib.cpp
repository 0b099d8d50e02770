// The GRIB path of a build without the GRIB library.
#include "tools/comu/error.h"
#include "tools/importacio/font.h"

namespace morvask::eines {

Lectura llegirgrib(const Demanda& o) {
    throw ErrorEina(o.entrada +
                    " is a GRIB file, and this morvask-import was built without GRIB support: install "
                    "libeccodes-dev and build it again, or convert the file first (cdo -f nc copy)");
}

}  // namespace morvask::eines
