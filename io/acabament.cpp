/*
 * Judges a run folder by its morvask.dat and morvask.run, and picks the latest ended run by
 * applying that judgement to each subfolder.
 */
#include "io/acabament.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "io/resum.h"

namespace morvask::io {

namespace fs = std::filesystem;

Acabament acabament(const std::string& dir) {
    Acabament a;
    std::error_code e;
    fs::path dades = fs::path(dir) / "morvask.dat", run = fs::path(dir) / "morvask.run";
    if (fs::is_regular_file(dades, e)) {
        a.dades = true;
        a.mida = static_cast<long long>(fs::file_size(dades, e));
        if (e) a.mida = 0;
    }
    // Read as the tools read it: a FIFO or a device there does not hang,
    // nor does a huge file take the memory.
    std::string text;
    if (!llegirfitxerresum(run.string(), text)) {
        // No morvask.run at all leaves resum false; with another error something is there but
        // unreadable, and final stays empty, so acabada() is false.
        if (errno == ENOENT) return a;
        a.resum = true;
        a.illegible = errno;
        return a;
    }
    a.resum = true;
    a.final = llegirresum(text).resum.final;
    a.quan = static_cast<long long>(fs::last_write_time(run, e).time_since_epoch().count());
    return a;
}

std::string darreraacabada(const std::string& runs) {
    std::error_code e;
    std::string millor;
    long long quan = 0;
    for (fs::directory_iterator i(runs, e), fi; !e && i != fi; i.increment(e)) {
        if (!i->is_directory(e)) continue;
        Acabament a = acabament(i->path().string());
        // The file clock's counts can be negative, so the test for an empty millor, not quan's
        // initial 0, lets the first ended run in. On a tie the folder met first stays.
        if (!a.acabada() || (!millor.empty() && a.quan <= quan)) continue;
        millor = (fs::path(runs) / i->path().filename()).string();
        quan = a.quan;
    }
    return millor;
}

}  // namespace morvask::io
