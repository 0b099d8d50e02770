// A file of the classic formats cut short: the library reads the bytes
// past the end of such a file as zeros, so its size against what its
// header declares is the only sign of it.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

// Fails when the open file `f`, at `cami`, holds fewer bytes than its
// header declares.
void comprovarmida(int f, const std::string& cami);

}  // namespace morvask::eines
