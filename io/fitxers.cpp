/*
 * Reads files whole, turns errno values into messages and replaces files by way of a temporary
 * beside them. The system-dependent steps come from the platform functions. Replacement goes in a
 * fixed order: check the name, create the temporary, fill and close it, then rename it over the
 * target. Failure paths save errno before cleaning up where the cleanup could change it.
 */
#include "io/fitxers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "io/plataforma.h"

namespace morvask::io {

std::string motiu(int err) {
    switch (err) {
        case ENOENT: return "no existeix";
        case EACCES:
        case EPERM: return "no hi ha permis";
        case EROFS: return "el sistema de fitxers es nomes de lectura";
        case ENOSPC: return "el disc es ple";
#ifdef EDQUOT
        case EDQUOT: return "s'ha exhaurit la quota de disc";
#endif
        case EISDIR: return "es un directori";
        case ENOTDIR: return "una part del cami no es un directori";
        case ELOOP: return "hi ha massa enllacos simbolics";
        case EIO: return "error d'entrada o sortida del disc";
        case EFBIG: return "el fitxer es massa gran";
        case ENXIO: return "no es un fitxer normal";
        case ENOMEM: return "no hi ha prou memoria";
        default: return std::strerror(err);
    }
}

// An inode number is unique only within its device, so both must agree.
bool mateixfitxer(const Identitat& a, const Identitat& b) { return a.dispositiu == b.dispositiu && a.inode == b.inode; }

bool llegirtot(FILE* f, std::string& bytes) {
    bytes.clear();
    // rewind also clears the stream's error flag, so the ferror test below speaks of this read
    // alone.
    std::rewind(f);
    char bloc[4096];
    size_t n;
    while ((n = std::fread(bloc, 1, sizeof bloc, f)) > 0) bytes.append(bloc, n);
    return !std::ferror(f);
}

bool llegirlimitat(const char* nom, size_t maxim, std::string& bytes) {
    bytes.clear();
    Identitat id;
    FILE* f = obrir(nom, Obertura::lectura, id);
    if (!f) return false;
    // Something other than a regular file skips the reading loop but still reaches the fclose
    // below.
    int e = id.normal ? 0 : ENXIO;
    char bloc[65536];
    size_t n;
    while (e == 0 && (n = std::fread(bloc, 1, sizeof bloc, f)) > 0) {
        bytes.append(bloc, n);
        // Tested after each block, so memory holds at most one block beyond the limit: with maxim
        // 100000, reading stops at 131072 bytes at the latest.
        if (bytes.size() > maxim) e = EFBIG;
    }
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart.
    if (e == 0 && std::ferror(f)) e = EIO;
    std::fclose(f);
    if (e != 0) bytes.clear();
    errno = e;
    return e == 0;
}

std::string destinacio(const std::string& nom) {
    namespace fs = std::filesystem;
    fs::path p = nom;
    std::error_code e;
    // As many links as the system follows; a longer chain fails when it
    // is opened.
    for (int k = 0; k < 40 && fs::is_symlink(fs::symlink_status(p, e)); k++) {
        fs::path a = fs::read_symlink(p, e);
        if (e) break;
        // A relative link counts from the folder that holds it: a link "a/b" to "c/d" leads to
        // "a/c/d".
        p = a.is_absolute() ? a : p.parent_path() / a;
    }
    return p.string();
}

std::string motiulectura(int err, const std::string& gran) {
    return err == ENXIO ? "not a regular file" : err == EFBIG ? "larger than " + gran : std::strerror(err);
}

namespace {

// A spent quota counts as a full disk, so it too leads substituirnom to write in place.
bool ple(int err) {
#ifdef EDQUOT
    if (err == EDQUOT) return true;
#endif
    return err == ENOSPC;
}

}  // namespace

namespace {

// The temporary's name is its file's with this made unique.
const char SUFIX[] = ".XXXXXX";

}  // namespace

bool creartemporal(const char* nom, std::string& temporal) {
    std::string desti = destinacio(nom);
    if (!substituible(desti.c_str())) return false;
    // Beside the real destination, so the later rename stays within one folder.
    temporal = desti + SUFIX;
    int fd = crearunic(temporal);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    int e = errno;
    // Closing at once leaves an empty file under the name in `temporal`, ready to be opened by
    // that name.
    if (f && std::fclose(f) == 0) return true;
    if (f) e = errno;
    std::remove(temporal.c_str());
    errno = e;
    return false;
}

bool acabartemporal(const std::string& temporal) {
    // sizeof SUFIX counts the final zero, so 7 characters go: "x.nc.a1b2c3" gives back "x.nc". The
    // name must therefore be one that creartemporal made.
    std::string desti = temporal.substr(0, temporal.size() - (sizeof SUFIX - 1));
    // The contents and permission bits are settled before the rename, so the final name never
    // shows a file still to be flushed.
    bool ok = consolidar(temporal.c_str(), desti.c_str()) && reanomenar(temporal.c_str(), desti.c_str());
    int e = errno;
    if (!ok) std::remove(temporal.c_str());
    errno = e;
    return ok;
}

bool potsubstituirnom(const char* nom) {
    if (!substituible(nom)) return false;
    // The new file that substituirnom starts from is made and removed, so
    // that a folder that takes no new file stops the run before anything
    // changes.
    std::string temporal = std::string(nom) + ".XXXXXX";
    int fd = crearunic(temporal);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    int e = errno;
    bool ok = f && std::fclose(f) == 0;
    if (!ok) e = errno;
    std::remove(temporal.c_str());
    errno = e;
    return ok;
}

bool substituirnom(const char* nom, const std::string& bytes) {
    // A name of its own, so that no file of the user's is taken for it.
    std::string temporal = std::string(nom) + ".XXXXXX";
    int fd = crearunic(temporal);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        std::remove(temporal.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // fclose comes first in the && so the stream is closed even after a failed write; closing can
    // also be the step that reports the failure.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = reanomenar(temporal.c_str(), nom);
    if (!ok) std::remove(temporal.c_str());
    if (!ok && ple(errno)) {
        int e = errno;
        // By now the temporary is removed, so the room it took is free for reescriure to reserve.
        // If that fails too, errno goes back to the first failure.
        ok = reescriure(nom, bytes);
        if (!ok) errno = e;
    }
    return ok;
}

}  // namespace morvask::io
