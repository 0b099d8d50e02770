/*
 * Works out from a netCDF header the fewest bytes that a classic-format file can hold, and refuses
 * a file that has fewer on disk. The sum follows the header in its stored order (dimensions,
 * global attributes, variables), adding the header's own size and, for each variable, that of its
 * data. Other formats give 0, which skips the check.
 */
#include "tools/importacio/mida.h"

#include <netcdf.h>

#include <cstdio>
#include <cstring>

#include "tools/comu/nc.h"

namespace morvask::eines {
namespace {

size_t arrodonit4(size_t n) { return (n + 3) / 4 * 4; }

// The bytes that a file of the classic formats must hold for what its
// header declares (at least: a writer may leave room after the header),
// or 0 for the other formats.
unsigned long long midaclassica(int f) {
    int format;
    nc(nc_inq_format(f, &format), "format");
    if (format != NC_FORMAT_CLASSIC && format != NC_FORMAT_64BIT_OFFSET && format != NC_FORMAT_CDF5) return 0;
    // Counts and lengths take 8 bytes in CDF5 and 4 in the other two; the offset of a variable's
    // data takes 4 only in the classic format.
    const size_t n = format == NC_FORMAT_CDF5 ? 8 : 4, despl = format == NC_FORMAT_CLASSIC ? 4 : 8;
    // A name is its length, then its characters padded to 4 bytes: "level" takes 4 + 8 = 12 in the
    // classic format.
    auto nom = [&](const char* t) { return n + arrodonit4(std::strlen(t)); };
    auto atributs = [&](int v, int natts) {
        size_t b = 4 + n;
        for (int k = 0; k < natts; k++) {
            char a[NC_MAX_NAME + 1];
            nc_type t;
            size_t len, mida;
            nc(nc_inq_attname(f, v, k, a), "attribute");
            nc(nc_inq_att(f, v, a, &t, &len), a);
            nc(nc_inq_type(f, t, nullptr, &mida), a);
            b += nom(a) + 4 + n + arrodonit4(len * mida);
        }
        return b;
    };
    int ndims, nvars, ngatts, ilimitada;
    nc(nc_inq(f, &ndims, &nvars, &ngatts, &ilimitada), "header");
    unsigned long long capcalera = 4 + n + 4 + n, fixes = 0, registre = 0, unic = 0, registres = 0;
    int nregistre = 0;
    for (int d = 0; d < ndims; d++) {
        char a[NC_MAX_NAME + 1];
        size_t len;
        nc(nc_inq_dim(f, d, a, &len), "dimension");
        capcalera += nom(a) + n;
        if (d == ilimitada) registres = len;
    }
    capcalera += atributs(NC_GLOBAL, ngatts) + 4 + n;
    for (int v = 0; v < nvars; v++) {
        char a[NC_MAX_NAME + 1];
        nc_type t;
        int nd, natts, dims[NC_MAX_VAR_DIMS];
        size_t mida;
        nc(nc_inq_var(f, v, a, &t, &nd, dims, &natts), "variable");
        nc(nc_inq_type(f, t, nullptr, &mida), a);
        capcalera += nom(a) + n + nd * n + atributs(v, natts) + 4 + n + despl;
        // The record dimension comes first and is left out of the product, so mida is the size of
        // one record; the number of records multiplies it at the end.
        bool ambregistres = nd > 0 && dims[0] == ilimitada;
        for (int d = ambregistres ? 1 : 0; d < nd; d++) {
            size_t len;
            nc(nc_inq_dimlen(f, dims[d], &len), "dimension");
            mida *= len;
        }
        if (ambregistres) {
            registre += arrodonit4(mida);
            // Kept unpadded for the case of a lone record variable: three shorts then take 6 bytes
            // a record, not 8.
            unic = mida;
            nregistre++;
        } else {
            fixes += arrodonit4(mida);
        }
    }
    // The last bytes of padding may be missing; a single record variable
    // is not padded.
    if (nregistre == 1) registre = unic;
    unsigned long long total = capcalera + fixes + registres * registre;
    return total > 3 ? total - 3 : total;
}

}  // namespace

// The header is read through `f` and the size through `cami`, so both must name the same file.
void comprovarmida(int f, const std::string& cami) {
    unsigned long long cal = midaclassica(f);
    FILE* fitxer = cal ? std::fopen(cami.c_str(), "rb") : nullptr;
    if (!fitxer) return;
    std::fseek(fitxer, 0, SEEK_END);
    long long te = std::ftell(fitxer);
    std::fclose(fitxer);
    if (te >= 0 && static_cast<unsigned long long>(te) < cal)
        throw ErrorEina(cami + " is cut short: it holds " + std::to_string(te) +
                        " bytes, its header declares at least " + std::to_string(cal));
}

}  // namespace morvask::eines
