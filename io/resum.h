// morvask.run: a short key = value text beside the data file that says how
// the run was set up and how it went, for the companion tools and for the
// user. The run writes it when it starts and replaces it whole at its end.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/opcions.h"
#include "io/espai.h"

namespace morvask::io {

// The `key = value` lines of a text (morvask.run, morvask.inici), in order,
// each side without its blanks; blank lines, lines without '=' and lines
// starting with '#' are passed over.
std::vector<std::pair<std::string, std::string>> llegirclaus(const std::string& text);

// The run's settings (its keys are those of the table of options,
// base/taulaopcions.h), then the grid, known when the run starts, and how
// it went.
struct Resum : Opcions {
    // Every setting 0 until said, as every other field: the defaults of
    // Opcions are the dialogue's, and a reader must tell a setting not
    // given from one given.
    Resum();
    int cols = 0;
    double lon1 = 0, dlon = 0;
    int files = 0;
    double lat1 = 0, dlat = 0;
    std::string inici;  // the analysis time, YYYY-MM-DDTHH:MMZ; "" when not known
    std::string cami;   // the sweep's path (avx512, avx2, doble, portable); "" when not said
    int fils = 0;       // the most threads the run could use; 0 when not said
    // How it went.
    int registres = 0;
    std::string escombrades;  // the sweep counts of the steps, " 812 790 ..."
    std::string final;        // encurs, complet, noconvergeix, interromput or error
};

// The lines before the count of records, each key the run knows before
// its first step: what the interruption handler writes ahead of its own
// count.
std::string capresum(const Resum& r);

// The lines from the count of records on.
std::string cuaresum(int registres, const std::string& escombrades, const std::string& final);

// The same lines appended to `text`, which allocates nothing when it has
// room for them.
void afegircuaresum(std::string& text, int registres, const std::string& escombrades, const char* final);

// The whole of morvask.run: capresum, then cuaresum.
std::string textresum(const Resum& r);

// A morvask.run as the tools read it: `vistes` holds every key with its
// value as written (also keys this reader does not know, and those of
// older runs), and the fields are set from those that read as their type;
// a field whose key is missing or does not read keeps `absent`'s value.
struct LecturaResum {
    Resum resum;
    std::vector<std::pair<std::string, std::string>> vistes;
    // The value written for `clau` (the last line that gives it), or "".
    std::string valor(const std::string& clau) const;
    bool te(const std::string& clau) const;
};
LecturaResum llegirresum(const std::string& text, const Resum& absent = Resum());

// The most of a morvask.run that the tools read: a run writes a few
// hundred bytes, so a larger file is no run's record.
constexpr size_t MAXIMRESUM = size_t{1} << 20;

// The text of the morvask.run at `cami`, read as llegirlimitat reads
// (io/fitxers.h): a regular file of at most MAXIMRESUM bytes. False with
// errno set otherwise (ENOENT: a run of an older program, which wrote none).
bool llegirfitxerresum(const std::string& cami, std::string& text);

// Why llegirfitxerresum failed, in the tools' words.
std::string motiufitxerresum(int err);

}  // namespace morvask::io
