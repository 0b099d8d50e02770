// A folder of maps is the tool's when it made it, or found it empty: its
// marker lists what the tool made there, and only those names are removed
// or replaced by a later run. Anything else in it stays as it is, and a
// name that the tool would write but did not make is refused before any
// drawing. What a run brings in waits in the folder's NOU and arrives by a
// rename; one left by a run that was killed is the tool's too.
#pragma once

#include <string>
#include <vector>

#include "tools/dibuix/error.h"
#include "tools/espai.h"

namespace morvask::eines {

constexpr const char* MARCA = ".morvask-plot";
constexpr const char* NOU = ".morvask-plot-nou";

// Whether the tool makes files of this name.
bool esnostre(const std::string& nom);

// The names of the tool's that `dir`'s marker lists, in its order.
std::vector<std::string> llistats(const std::string& dir);

// Throws Error unless the maps may go into `dir`.
void comprovasortida(const std::string& dir);

// `dir`'s marker listing `noms` (each once), by way of its NOU.
void marca(const std::string& dir, const std::vector<std::string>& noms);

// The file `fitxer` into `dir`/`nom` whole or not at all: by way of dir's
// NOU and a rename.
bool porta(const std::string& fitxer, const std::string& dir, const std::string& nom);

// The folder as the shell's `cd DIR && pwd` names it: from the current
// folder as PWD names it, "." and ".." taken off by name.
std::string absolut(const std::string& dir);

}  // namespace morvask::eines
