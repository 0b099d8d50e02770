// In-place patch of the grid descriptor: from the ninth byte of its fourth
// line on, the x axis, the y axis and the fixed rest of the entry.
#pragma once

#include <string>

#include "base/graella.h"
#include "io/espai.h"

namespace morvask::io {

// The two texts of the patch, with their line feeds as LF.
std::string text1(int cols, float x1, float dx);
std::string text2(int files, float y1, float dy);

// Offset of the fourth line of a template (bytes in its first three
// lines); -1 when it has fewer than four line feeds.
long iniciquartalinia(const std::string& plantilla);

// The patched descriptor: the template with text 1 from the ninth byte of
// its fourth line and text 2 right after it, every line feed of the texts
// as CR LF, over the template's own bytes (zero bytes fill a fourth line
// shorter than 8 bytes). False, with `fet` untouched, when the template
// has fewer than four line feeds.
// The x axis takes m.cols, lon1 and dlon, the y axis m.files, lat1 and dlat.
bool pegat(const std::string& plantilla, const Malla& m, std::string& fet);

}  // namespace morvask::io
