#include "base/versio.h"

#include <cstdio>

// CMakeLists.txt gives this file alone the version, so that a new one
// rebuilds one object.
#ifndef MORVASK_VERSIO
#error "MORVASK_VERSIO comes from CMakeLists.txt's project()"
#endif

namespace morvask::base {

const char* versio() { return MORVASK_VERSIO; }

int escriureversio(const char* nom) {
    std::printf("%s %s\n", nom, versio());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace morvask::base
