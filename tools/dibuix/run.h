// The run whose maps are drawn, read from its files as the io layer reads
// them (the descriptor, morvask.dat's size, morvask.run): its grid, its
// records and their time axis, which morvask-temps.ctl is written with.
#pragma once

#include <string>
#include <vector>

#include "tools/comu/fisic.h"
#include "tools/dibuix/error.h"
#include "tools/dibuix/opcions.h"
#include "tools/espai.h"

namespace morvask::eines {

struct Run {
    int nx = 0, ny = 0;
    // The grid's first point and spacing in six significant digits, as
    // the maps take them.
    std::string lon1, dlon, lat1, dlat;
    size_t n = 0;        // records
    long dt = 15;        // minutes between them
    std::string tgrads;  // the start as GrADS takes it
    bool datat = false;  // the start is the run's own (or --start)
    // Whether each record is physical, and how the run ended (its final).
    std::vector<Fisic> fisics;
    std::string final;
};

// Reads the run of `o.dir` and writes its morvask-temps.ctl; warnings go
// to standard error. Throws Error.
Run llegeixrun(const Opcions& o);

// The time levels to draw, from the options and the run: the first and
// the last asked for, counted from 1, and the records drawn, from 0.
// Throws Error when none is left.
struct Tria {
    long primer = 1, darrer = 1;
    std::vector<long> registres;
};
Tria tria(const Opcions& o, const Run& r);

// The extent of the maps: the longitudes all the way round when the grid
// closes on itself, the latitudes of its rows.
struct Extensio {
    std::string lon2, lat2, latmin, latmax;
};
Extensio extensio(const Run& r);

}  // namespace morvask::eines
