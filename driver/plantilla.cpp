/*
 * Looks for the descriptor template from the running program's own path first, then in the folder
 * MORVASK_EXEMPLES when the build defines it.
 */
#include "driver/plantilla.h"

#include <sys/stat.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace morvask::driver {

namespace {

// The folder of the running program, or "".
std::string carpetaprograma() {
    char cami[4096];
#ifdef _WIN32
    DWORD n = GetModuleFileNameA(nullptr, cami, sizeof cami);
    if (n == 0 || n >= sizeof cami) return "";
    std::string s(cami, n);
    size_t on = s.find_last_of("\\/");
#else
    ssize_t n = readlink("/proc/self/exe", cami, sizeof cami);
    // readlink adds no terminating null, so the count n bounds the string; a count that fills the
    // buffer may be a path cut short, and gives "".
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof cami)) return "";
    std::string s(cami, n);
    size_t on = s.rfind('/');
#endif
    return on == std::string::npos ? "" : s.substr(0, on);
}

bool existeix(const std::string& cami) {
    struct stat st;
    return stat(cami.c_str(), &st) == 0;
}

}  // namespace

std::string plantilla() {
    std::string carpeta = carpetaprograma();
    if (!carpeta.empty() && existeix(carpeta + "/../share/morvask/morvask.ctl")) {
        // Without the "bin/.." the message reads as a person writes it.
        size_t on = carpeta.find_last_of("\\/");
        // A program in /opt/m/bin gives /opt/m/share/morvask/morvask.ctl, and one in /bin gives
        // /share/morvask/morvask.ctl.
        return (on == std::string::npos ? std::string(".") : carpeta.substr(0, on)) + "/share/morvask/morvask.ctl";
    }
#ifdef MORVASK_EXEMPLES
    if (existeix(MORVASK_EXEMPLES "/morvask.ctl")) return MORVASK_EXEMPLES "/morvask.ctl";
#endif
    return "";
}

}  // namespace morvask::driver
