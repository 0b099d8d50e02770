// The run's descriptor as the tools read it, and morvask-temps.ctl: the
// same lines with a time axis of one time per record of the data file,
// from the run's start and one time step apart, for opening in GrADS (the
// run's own descriptor always declares 900 times).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/instant.h"
#include "io/espai.h"

namespace morvask::io {

struct Eix {
    int n = 0;
    double inici = 0, pas = 0;
    bool vist = false;
};

struct Ctl {
    Eix x, y;
    std::string titol;
    std::string tdef;                 // the start of its TDEF line as written; "" without one
    std::string malament;             // the first XDEF or YDEF line that does not read
    std::vector<std::string> linies;  // without their carriage returns
};

// The most that the tools read of a run's descriptor and of its data file
// (as llegirlimitat reads, io/fitxers.h): a descriptor is a few hundred
// bytes; a data file over 1 GiB is more than they hold in memory.
constexpr size_t MAXIMDESCRIPTOR = size_t{1} << 20;
constexpr size_t MAXIMDADES = size_t{1} << 30;
constexpr const char* GRANDESCRIPTOR = "1 MiB, far more than any descriptor";
constexpr const char* GRANDADES = "1 GiB";

// The lines of a descriptor; the run ends the lines it rewrites in CR LF.
Ctl llegirctl(const std::string& text);

// A time step as the tools take it, from morvask.run's dtmin and from
// their --dt alike: digits alone, a whole number of minutes from 1 to
// 2147483647. That is dtmin's own range (the program keeps the step as a
// 32-bit whole number), so every step a run can record is taken from the
// command line too, and none larger, which would wrap the axis.
bool llegirpas(const std::string& text, long* dt);
// The range, for the messages.
constexpr const char* RANGPAS = "a whole number of minutes from 1 to 2147483647";

// The time axis of the records: `nt` of them from `inici` (GrADS's form)
// `dt` minutes apart.
struct Temps {
    size_t nt = 0;
    long dt = 15;
    Instant inici;       // the descriptor's start when not `datat` (if it reads)
    bool datat = false;  // the start is the run's or the options', not the descriptor's
    std::string grads;   // the start as the TDEF line takes it
    std::vector<std::string> avisos;
};

// The time axis from morvask.run at `camirun` (if there is one), the
// options (`dtdonat` and `inicidonat` as given, "" when not, already
// checked; `dt` the step without morvask.run) and the descriptor, for `nt`
// records of the data file that the messages call `nomdades`. Throws std::runtime_error for a
// morvask.run without a time step or with an unreadable start; what
// disagrees goes to `avisos`.
Temps tempsrun(const std::string& camirun, const std::string& nomdades, const Ctl& d, size_t nt, long dt,
               const std::string& dtdonat, const std::string& inicidonat);

// morvask-temps.ctl for the descriptor `d`.
std::string textemps(const Ctl& d, const Temps& t);

}  // namespace morvask::io
