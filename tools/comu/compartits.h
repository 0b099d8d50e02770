// The files the tools share (GrADS scripts, page templates): beside the
// running program (a build folder, where CMake copies them), in
// ../share/morvask once installed, or in the source tree's tools/ when
// the build compiles its paths in.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

// The path of `nom` (relative to those folders, e.g. "pagines/run.html");
// "" when there is none.
std::string trobacompartit(const std::string& nom);

// The folder of the running program.
std::string carpetaprograma();

}  // namespace morvask::eines
