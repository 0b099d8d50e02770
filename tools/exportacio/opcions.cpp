/*
 * Builds the table that reads morvask-netcdf's command line into a Demanda. The entries write
 * through the pointer `o` when the table reads the arguments, not while it is built, so the
 * Demanda must outlive the returned Linia.
 */
#include "tools/exportacio/opcions.h"

#include "io/temps.h"

namespace morvask::eines {
namespace {

const char* ABANS =
    "Writes the time levels of a morvask run as a CF NetCDF file: variable z\n"
    "(500 hPa geopotential height, m) on lat, lon and time.\n"
    "\n"
    "The time step and the start come from morvask.run beside the data file.\n"
    "It also writes morvask-temps.ctl beside the descriptor: the same grid with\n"
    "a time axis of one time per record, from the start, for GrADS.\n";

}  // namespace

Linia linia(Demanda* o) {
    Linia l("morvask-netcdf");
    l.abans(ABANS)
        .columna(16)
        .ambajudaiversio()
        .text("--ctl", "FILE", "descriptor patched by the run (default: morvask.ctl)", &o->ctl)
        .text("--dat", "FILE", "data file of the run (default: morvask.dat beside the descriptor)", &o->dat)
        .funcio("--dt", "MIN",
                "time step in whole minutes, for runs without morvask.run\n"
                "(default: 15); one that disagrees with morvask.run is\n"
                "ignored with a warning",
                [o](const std::string& v) {
                    if (!llegirpas(v, &o->dt))
                        throw ErrorLinia("--dt needs " + std::string(RANGPAS) + ", not '" + v + "'");
                    // Stored only once the value has passed, and as typed: the text is what tells
                    // a given --dt 15 from the default of 15, and tempsrun receives both.
                    o->dtdonat = v;
                })
        .funcio("--start", "TIME",
                "start of the run, YYYY-MM-DDTHH:MMZ, in place of the one\n"
                "in morvask.run or the descriptor's",
                [o](const std::string& v) {
                    if (!llegirinstant(v, &o->inici))
                        throw ErrorLinia("--start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '" + v + "'");
                    // llegirrun hands this text to tempsrun, not the parsed `inici`; parsing it
                    // here refuses a bad time before any file is opened.
                    o->inicidonat = v;
                })
        .posicional("OUTPUT.nc", "output file", &o->sortida, true);
    return l;
}

}  // namespace morvask::eines
