// morvask.inici: the time of the analysis in morvask.txt, which
// morvask-import writes beside it and the run copies into morvask.run, so
// that the forecast's maps carry real dates. One line,
// "inici = YYYY-MM-DDTHH:MMZ".
#pragma once

#include <string>

#include "io/espai.h"

namespace morvask::io {

// Writes the time `analisi` (YYYY-MM-DDTHH:MMZ) to the file `cami`, the
// name replaced whole as substituirnom replaces it (io/fitxers.h). False
// with errno set when it is as it was.
bool escriurehorainici(const char* cami, const std::string& analisi);

// What llegirhorainici found.
enum class HoraInici {
    llegida,    // the time, in `analisi`
    absent,     // no file of that name
    sensehora,  // a file that gives no time, or one that is not read
};

// The time that the file `cami` gives: its first `inici` key, when that
// reads as an instant. The file is read as llegirlimitat reads (a FIFO
// does not hang, a device or a file over 64 KiB is not read).
HoraInici llegirhorainici(const char* cami, std::string& analisi);

}  // namespace morvask::io
