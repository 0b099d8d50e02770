// The animations of a folder of maps: a GIF of half-size frames of at
// most 64 colours, 0.4 s each, put together by gifsicle from one-frame
// GIFs that ImageMagick makes side by side (it would hold a whole
// animation in memory, 8 bytes a pixel); and an MP4 of the maps at full
// size, at the same pace. Each only where its programs are installed.
#pragma once

#include <string>

#include "tools/dibuix/treball.h"
#include "tools/espai.h"

namespace morvask::eines {

// Into `desti`, beside its maps. Throws Error when one fails.
void anima(Treball& t, const std::string& desti);

}  // namespace morvask::eines
