// What the file says of the run beside its data, in its global
// attributes: each key of morvask.run as morvask_KEY, and the history line
// of the command that wrote the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/claus.h"
#include "tools/espai.h"

namespace morvask::eines {

struct AtributRun {
    std::string nom;  // morvask_KEY
    TipusClau tipus;
    std::string text;  // the value as written
    int32_t enter = 0;
    double real = 0;
};

// The most keys of one morvask.run that become attributes: a run writes
// about twenty, and each one more makes the library's next lookup longer.
constexpr size_t MAXIMATRIBUTS = 1000;

// The attributes of a morvask.run's text, in the order of its keys, each
// key once with its last value (as the tools read it). A key of the table
// of keys (io/claus.h) has its type, or is text when its value does not
// read as that type; any other key is a whole number, a real number or
// text by its value's form. A key that is no attribute name (letters,
// digits and _) and those beyond MAXIMATRIBUTS are left out with a line in
// `avisos`.
std::vector<AtributRun> atributsrun(const std::string& text, std::vector<std::string>& avisos);

// The command line as the history line takes it: morvask-netcdf, then each
// argument as given, in single quotes as a shell reads it back when it is
// empty or holds a blank or a quote.
std::string ordre(int argc, char** argv);

// The time the file is written, YYYY-MM-DDTHH:MM:SSZ: now, or
// SOURCE_DATE_EPOCH's seconds when it is set, for files that are the same
// byte for byte each time. Throws ErrorEina when it is not a count of
// seconds.
std::string instantescriptura();

// The attributes into the file `f`, in define mode, as global attributes.
void escriureatributsrun(int f, const std::vector<AtributRun>& atributs);

}  // namespace morvask::eines
