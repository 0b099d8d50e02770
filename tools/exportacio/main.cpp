// morvask-netcdf: writes a CF-convention NetCDF file from the run's
// descriptor (morvask.ctl) and data file (morvask.dat).
//
// The descriptor gives the grid; the number of time levels is the size of
// the data file divided by the record size, because the descriptor always
// declares 900 times. The time step and the start come from morvask.run,
// which the run writes beside its data file; older runs have none, and then
// the flags and the descriptor's own start stand.
//
// Beside the descriptor it also writes morvask-temps.ctl, the same
// descriptor with a time axis of one time per record from the real start,
// as morvask-plot does, for opening in GrADS.
//
// This file wires the steps, in the order of their refusals; each step
// throws, and main says what went wrong once.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "tools/comu/error.h"
#include "tools/comu/linia.h"
#include "tools/espai.h"
#include "tools/exportacio/atributs.h"
#include "tools/exportacio/camins.h"
#include "tools/exportacio/descriptor.h"
#include "tools/exportacio/escriptura.h"
#include "tools/exportacio/lectura.h"
#include "tools/exportacio/opcions.h"
#include "tools/exportacio/temporal.h"

namespace morvask::eines {
namespace {

void converteix(const Demanda& o) {
    const Camins c = camins(o);
    Temporal temporal(c.sortida);
    const Run r = llegirrun(o, c);
    for (const std::string& a : r.temps.avisos) std::fprintf(stderr, "morvask-netcdf: warning: %s\n", a.c_str());
    for (const std::string& a : r.avisos) std::fprintf(stderr, "morvask-netcdf: warning: %s\n", a.c_str());
    escriurenetcdf(temporal.cami(), c.sortida, r, instantescriptura() + " " + o.ordre);
    if (int e = temporal.acabar()) throw ErrorEina("cannot write " + c.sortida + ": " + std::strerror(e));
    // Only after the NetCDF file, so that a failure leaves both as they were.
    escriuredescriptor(c.temps, r);
    const Instant& t = r.temps.inici;
    std::printf("%s: %zu time levels of %d x %d, every %ld minutes from %04d-%02d-%02dT%02d:%02dZ%s\n",
                c.sortida.c_str(), r.nt, r.d.y.n, r.d.x.n, r.temps.dt, t.any, t.mes, t.dia, t.hora, t.minut,
                r.temps.datat ? "" : " (the descriptor's start)");
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    Demanda o;
    try {
        if (auto estat = linia(&o).llegir(argc, argv)) return *estat;
        o.ordre = ordre(argc, argv);
        converteix(o);
        return 0;
    } catch (const ErrorLinia& x) {
        return fallada("morvask-netcdf", x.what());
    } catch (const ErrorEina& x) {
        return fallada("morvask-netcdf", x.what());
    } catch (const std::bad_alloc&) {
        // A run too large for the memory; its temporary file is gone.
        return fallada("morvask-netcdf", "not enough memory for the run's records");
    }
}
