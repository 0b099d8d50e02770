// index.html of a folder of maps: the frames with a slider, play and
// pause, the lead time and date of each, the run's settings and links to
// the animations and the NetCDF file; a plain file that a browser opens
// without a server. Its template is pagines/run.html.
#pragma once

#include <string>

#include "tools/dibuix/treball.h"
#include "tools/espai.h"

namespace morvask::eines {

// The page of projection `pr` into `desti`. Throws Error.
void escriuindex(Treball& t, const std::string& pr, const std::string& desti);

// A relative path as a link: every byte but letters, digits, - . _ ~ and
// / percent-encoded, so that no name reads as a scheme (javascript:), a
// query or a fragment, and "./" before a path that starts with a name.
std::string enllac(const std::string& cami);

}  // namespace morvask::eines
