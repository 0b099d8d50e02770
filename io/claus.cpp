/*
 * Keeps a constant table of keys, each with its value type and English gloss, and hands it out
 * whole or one row at a time. The lookup walks the same list that the whole-table call returns, so
 * a new row reaches both.
 */
#include "io/claus.h"

namespace morvask::io {

namespace {

// The settings of the table of options first, then the grid, the run's
// start and the machine, then how it went.
constexpr ClauResum CLAUS[] = {
    {"dtmin", TipusClau::enter, "time step, minutes"},
    {"nintervals", TipusClau::enter, "time levels, as answered"},
    {"nf", TipusClau::real, "rotation multiplier"},
    {"bihemis", TipusClau::enter, "both hemispheres"},
    {"filtrar", TipusClau::enter, "low-pass smoothing"},
    {"canvisigne", TipusClau::enter, "Coriolis sign changed in the south"},
    {"equador", TipusClau::enter, "Coriolis altered near the equator"},
    {"cols", TipusClau::enter, "grid columns"},
    {"lon1", TipusClau::real, "first longitude, degrees"},
    {"dlon", TipusClau::real, "longitude step, degrees"},
    {"files", TipusClau::enter, "grid rows"},
    {"lat1", TipusClau::real, "first latitude, degrees"},
    {"dlat", TipusClau::real, "latitude step, degrees"},
    {"inici", TipusClau::text, "time of the analysis"},
    {"cami", TipusClau::text, "code path of the relaxation sweep"},
    {"fils", TipusClau::enter, "most threads"},
    {"registres", TipusClau::enter, "records in morvask.dat"},
    {"escombrades", TipusClau::text, "relaxation sweeps per step"},
    {"final", TipusClau::text, "how the run ended"},
};

}  // namespace

// The count comes from the array itself, 19 rows here, so adding a row needs no second edit.
Llista<ClauResum> clausresum() { return {CLAUS, sizeof CLAUS / sizeof CLAUS[0]}; }

// Linear search by exact, case-sensitive text: "dlat" finds its row, "Dlat" gives nullptr, so a
// caller must test the result.
const ClauResum* clauresum(const std::string& clau) {
    for (const ClauResum& c : clausresum())
        if (clau == c.clau) return &c;
    return nullptr;
}

}  // namespace morvask::io
