// Where a companion tool may write: never over a file it reads, nor over
// a run's own files, whatever name it is given for them (a link, a second
// hard link, another path to the same folder).
#pragma once

#include <string>
#include <vector>

#include "io/espai.h"

namespace morvask::io {

// A file that a tool's output must not be, and what it is, for the
// message: "an input".
struct Intocable {
    std::string cami, que;
};

// The files of a run in the folder `carpeta` (morvask.dat, morvask.ctl,
// morvask.run, morvask.txt and morvask.inici), but `menys`: the one that a
// tool is there to write.
std::vector<Intocable> fitxersdelarun(const std::string& carpeta, const std::string& menys = "");

// The folder that holds `cami`: "." when it names none.
std::string carpetade(const std::string& cami);

// Whether the names `a` and `b` are one file: one file on the disk under
// both, or, where neither leads to one yet, one name in one folder.
bool mateixcami(const std::string& a, const std::string& b);

// Why `sortida` must not be written, in the tools' words: the first of
// `intocables` that it is ("the output x.nc is run/morvask.dat, a file of
// the run"); "" when it may be.
std::string perquenoescriure(const std::string& sortida, const std::vector<Intocable>& intocables);

}  // namespace morvask::io
