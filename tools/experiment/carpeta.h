// The experiment's folder as the tool's own: a marker that lists what the
// tool made there, so that it clears that and nothing of the user's, and a
// lock on the marker, so that a second experiment stays out while one is
// working in the folder.
#pragma once

#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::experiment {

// The marker's name in the folder.
extern const char* MARCA;

// What ocupa made, for allibera to undo.
struct Presa {
    bool carpeta = false;  // the folder itself
    bool marca = false;    // the marker, in a folder that was empty
};

// Takes `dir` for a new experiment: refuses a path that is not a folder,
// a folder that holds anything the tool did not make, and a folder another
// experiment holds; makes it when missing, and locks it until this process
// ends. Throws std::runtime_error.
Presa ocupa(const std::string& dir);

// Locks the folder of an earlier experiment (to collect it); refuses one
// without its experiment.txt or without the marker. Throws std::runtime_error.
void bloqueja(const std::string& dir);

// Takes the lock of the experiment whose member `md` (DIR/membres/NAME)
// is about to run, shared with its other members until this process ends,
// so that DIR is not prepared again or collected under them; refuses a
// folder without the marker, and one that another morvask-experiment
// prepares, runs or collects. Throws std::runtime_error.
void comparteix(const std::string& md);

// A new folder in `dir` to prepare the experiment in, out of the way of
// the one it replaces.
std::string nou(const std::string& dir);

// Removes what an earlier experiment made in `dir` (ocupa has checked it
// holds nothing else), but not the folder `queda` being prepared.
void neteja(const std::string& dir, const std::string& queda);

// Rewrites the marker of the folder ocupa took for these members.
void marca(const std::vector<std::string>& membres);

// Undoes ocupa when nothing was prepared: the folder made now, or the
// marker written into an empty one.
void allibera(const std::string& dir, const Presa& p);

}  // namespace morvask::experiment
