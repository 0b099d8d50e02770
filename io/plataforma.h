// What io/fitxers.cpp asks of the system, one file per platform
// (fitxers_posix.cpp, fitxers_windows.cpp), chosen by the build.
#pragma once

#include <string>

#include "io/espai.h"

namespace morvask::io {

// Creates a new file for writing under a name made from `plantilla`
// (ending in XXXXXX, replaced by the name taken); -1 on failure. No file
// already there is touched.
int crearunic(std::string& plantilla);

// Whether `nom` is missing or a file that a new one may replace by name:
// false with errno set (EISDIR, ENXIO) for a folder or any other kind.
bool substituible(const char* nom);

// Renames `de` over `a`, replacing it.
bool reanomenar(const char* de, const char* a);

// Rewrites `nom` in place with `bytes`, when it is a regular file with no
// other names (for a full disk, where a new file has no room but the old
// one's blocks may), after room for the new size has been reserved, so
// that it is whole or as it was. False where that cannot be done.
bool reescriure(const char* nom, const std::string& bytes);

// Flushes the file `nom` to the disk, first giving it the permission bits
// of the file `model` when there is one.
bool consolidar(const char* nom, const char* model);

}  // namespace morvask::io
