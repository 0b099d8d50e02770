/*
 * Looks for a shared file beside the running binary first, then in the installed share folder, and
 * the first regular file wins.
 */
#include "tools/comu/compartits.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace morvask::eines {

std::string carpetaprograma() {
    std::error_code e;
    fs::path p = fs::read_symlink("/proc/self/exe", e);
    // When the link cannot be read, the search starts from the working directory.
    return e ? "." : p.parent_path().string();
}

std::string trobacompartit(const std::string& nom) {
    std::string d = carpetaprograma();
    std::error_code e;
    for (const std::string& c : {d + "/" + nom, d + "/../share/morvask/" + nom})
        if (fs::is_regular_file(c, e)) return c;
#ifdef MORVASK_FONTS_EINES
    std::string f = std::string(MORVASK_FONTS_EINES) + "/" + nom;
    if (fs::is_regular_file(f, e)) return f;
#endif
    return "";
}

}  // namespace morvask::eines
