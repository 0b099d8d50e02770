#include "io/fitxers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
        default: return std::strerror(err);
    }
}

#ifndef _WIN32
namespace {

void identificar(const struct stat& st, Identitat& id) {
    id.dispositiu = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.normal = (st.st_mode & S_IFMT) == S_IFREG;
    id.enllacos = static_cast<uint64_t>(st.st_nlink);
    id.mode = static_cast<unsigned>(st.st_mode) & 07777u;
}

}  // namespace

FILE* obrir(const char* nom, Obertura com, Identitat& id) {
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    flags |= com == Obertura::lectura ? O_RDONLY : com == Obertura::escriptura ? O_RDWR : O_WRONLY | O_CREAT;
    int fd = open(nom, flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return nullptr;
    }
    identificar(st, id);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, com == Obertura::lectura ? "r" : com == Obertura::escriptura ? "rb+" : "wb");
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

bool blocar(FILE* f) { return flock(fileno(f), LOCK_EX | LOCK_NB) == 0; }

bool buidar(FILE* f) { return std::fflush(f) == 0 && ftruncate(fileno(f), 0) == 0 && std::fseek(f, 0, SEEK_SET) == 0; }

bool retallar(FILE* f, long long mida) {
    std::clearerr(f);
    return ftruncate(fileno(f), static_cast<off_t>(mida)) == 0;
}

namespace {

bool escriuretot(int fd, const std::string& bytes, off_t des_de) {
    size_t fet = 0;
    while (fet < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + fet, bytes.size() - fet, des_de + static_cast<off_t>(fet));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        fet += static_cast<size_t>(n);
    }
    return true;
}

// In place, for a file with other hard links: the room first, so that a
// full disk is found before any byte changes.
bool substituirlloc(const char* cami, const std::string& bytes) {
    int fd = open(cami, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    int e = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    bool ok = e == 0 && escriuretot(fd, bytes, 0) && fsync(fd) == 0;
    if (e != 0) errno = e;
    int e2 = errno;
    close(fd);
    errno = e2;
    return ok;
}

}  // namespace

bool substituir(const char* nom, const std::string& bytes, const Identitat& id) {
    // A symbolic link keeps pointing where it did: its target is replaced.
    std::string cami = nom;
    struct stat lst;
    if (lstat(nom, &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char* real = realpath(nom, nullptr);
        if (!real) return false;
        cami = real;
        std::free(real);
    }
    if (id.enllacos > 1) return substituirlloc(cami.c_str(), bytes);
    std::string plantilla = cami + ".XXXXXX";
    int fd = mkstemp(&plantilla[0]);
    if (fd < 0) return false;
    bool ok = fchmod(fd, static_cast<mode_t>(id.mode)) == 0 && escriuretot(fd, bytes, 0) && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && rename(plantilla.c_str(), cami.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) unlink(plantilla.c_str());
    errno = e;
    return ok;
}

#else  // Windows

FILE* obrir(const char* nom, Obertura com, Identitat& id) {
    const char* mode = com == Obertura::lectura ? "r" : com == Obertura::escriptura ? "rb+" : "ab";
    FILE* f = std::fopen(nom, mode);
    if (!f) return nullptr;
    if (com == Obertura::creacio) std::fseek(f, 0, SEEK_SET);
    struct _stat64 st;
    if (_fstat64(_fileno(f), &st) != 0) {
        std::fclose(f);
        return nullptr;
    }
    id.normal = (st.st_mode & _S_IFMT) == _S_IFREG;
    BY_HANDLE_FILE_INFORMATION info;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (GetFileInformationByHandle(h, &info)) {
        id.dispositiu = info.dwVolumeSerialNumber;
        id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.enllacos = info.nNumberOfLinks;
    }
    id.mode = static_cast<unsigned>(st.st_mode) & 0777u;
    return f;
}

bool blocar(FILE* f) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    OVERLAPPED o = {};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o) != 0;
}

bool buidar(FILE* f) { return std::fflush(f) == 0 && _chsize_s(_fileno(f), 0) == 0 && std::fseek(f, 0, SEEK_SET) == 0; }

bool retallar(FILE* f, long long mida) {
    std::clearerr(f);
    return _chsize_s(_fileno(f), mida) == 0;
}

bool substituir(const char* nom, const std::string& bytes, const Identitat&) {
    std::string temp = std::string(nom) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              _commit(_fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = MoveFileExA(temp.c_str(), nom, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

#endif

bool mateixfitxer(const Identitat& a, const Identitat& b) { return a.dispositiu == b.dispositiu && a.inode == b.inode; }

bool llegirtot(FILE* f, std::string& bytes) {
    bytes.clear();
    std::rewind(f);
    char bloc[4096];
    size_t n;
    while ((n = std::fread(bloc, 1, sizeof bloc, f)) > 0) bytes.append(bloc, n);
    return !std::ferror(f);
}

bool substituirnom(const char* nom, const std::string& bytes) {
    const std::string temporal = std::string(nom) + ".tmp";
    std::remove(temporal.c_str());
#ifdef _WIN32
    int fd = _open(temporal.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
#else
    int fd = open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
#endif
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        std::remove(temporal.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
#ifdef _WIN32
    if (ok) ok = MoveFileExA(temporal.c_str(), nom, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    if (ok) ok = std::rename(temporal.c_str(), nom) == 0;
#endif
    if (!ok) std::remove(temporal.c_str());
#ifndef _WIN32
    // With the disk full there is no room for a new file, but there may be
    // in the blocks of the old one: rewritten in place, if it is a regular
    // file of its own.
    if (!ok && (errno == ENOSPC || errno == EDQUOT)) {
        int e = errno;
        int fd2 = open(nom, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        struct stat st;
        if (fd2 >= 0 && fstat(fd2, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && escriuretot(fd2, bytes, 0) &&
            ftruncate(fd2, static_cast<off_t>(bytes.size())) == 0)
            ok = true;
        if (fd2 >= 0) close(fd2);
        if (!ok) errno = e;
    }
#endif
    return ok;
}
