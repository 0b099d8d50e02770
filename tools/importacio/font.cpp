#include "tools/importacio/font.h"

#include <cstdio>
#include <cstring>

#include "io/fitxers.h"

namespace morvask::eines {
namespace {

// A GRIB file may carry a header before its first message (a bulletin's
// heading, a record length); one much longer than this is not a GRIB
// file of the kind forecasters download.
const size_t CAPCALERA = 1024;

}  // namespace

Format formatde(const std::string& cami) {
    // A FIFO would hang the reading; the NetCDF path refuses it.
    Identitat id;
    if (examinar(cami.c_str(), id) && !id.normal) return Format::netcdf;
    FILE* f = std::fopen(cami.c_str(), "rb");
    if (!f) return Format::netcdf;
    char b[CAPCALERA];
    const size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    // NetCDF's own signatures win: such a file may well name GRIB in an
    // attribute of its header.
    if ((n >= 4 && std::memcmp(b, "CDF", 3) == 0) || (n >= 8 && std::memcmp(b, "\x89HDF\r\n\x1a\n", 8) == 0))
        return Format::netcdf;
    for (size_t k = 0; k + 4 <= n; k++)
        if (std::memcmp(b + k, "GRIB", 4) == 0) return Format::grib;
    return Format::netcdf;
}

}  // namespace morvask::eines
