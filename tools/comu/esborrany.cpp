/*
 * Makes a uniquely named folder with mkdtemp and removes the whole tree on destruction.
 */
#include "tools/comu/esborrany.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace morvask::eines {

Esborrany::Esborrany(const std::string& prefix) {
    const char* t = std::getenv("TMPDIR");
    std::string plantilla = std::string(t && *t ? t : "/tmp") + "/" + prefix + "XXXXXX";
    if (mkdtemp(&plantilla[0])) cami_ = plantilla;
}

Esborrany::~Esborrany() {
    if (cami_.empty()) return;
    // With an error_code, a failed removal does not throw from the destructor.
    std::error_code e;
    std::filesystem::remove_all(cami_, e);
}

}  // namespace morvask::eines
