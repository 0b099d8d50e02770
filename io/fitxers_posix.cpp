// The run's files on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "io/fitxers.h"
#include "io/plataforma.h"

namespace morvask::io {

namespace {

// Only the low twelve mode bits are kept: the permissions plus set-user, set-group and sticky; the
// file type goes into `normal`.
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
    // There is no O_TRUNC, and fdopen's "wb" below does not truncate either, so an existing file
    // keeps its contents until buidar is called.
    flags |= com == Obertura::lectura ? O_RDONLY : com == Obertura::escriptura ? O_RDWR : O_WRONLY | O_CREAT;
    int fd = open(nom, flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // close may change errno, so the reason of the failure is kept across it.
        int e = errno;
        close(fd);
        errno = e;
        return nullptr;
    }
    identificar(st, id);
    // O_NONBLOCK served only the open itself; reads and writes after this wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, com == Obertura::lectura ? "r" : com == Obertura::escriptura ? "rb+" : "wb");
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

bool examinar(const char* nom, Identitat& id) {
    struct stat st;
    if (stat(nom, &st) != 0) return false;
    identificar(st, id);
    return true;
}

// The lock belongs to the open file, so it lasts until the stream is closed; LOCK_NB makes a taken
// lock fail at once.
bool blocar(FILE* f) { return flock(fileno(f), LOCK_EX | LOCK_NB) == 0; }

// Pending bytes are flushed first so that they cannot land after the cut. ftruncate does not move
// the file position, so without the seek the next write would leave a gap of zeros before it.
bool buidar(FILE* f) { return std::fflush(f) == 0 && ftruncate(fileno(f), 0) == 0 && std::fseek(f, 0, SEEK_SET) == 0; }

bool retallar(FILE* f, long long mida) {
    std::clearerr(f);
    return ftruncate(fileno(f), static_cast<off_t>(mida)) == 0;
}

bool afegirdirecte(FILE* f, const unsigned char* bytes, size_t n) {
    const int fd = fileno(f);
    while (n > 0) {
        // write may take only part: if 60 of 100 bytes go in, the next turn starts 60 further on
        // with 40 left. An interrupted call is simply repeated.
        ssize_t fet = write(fd, bytes, n);
        if (fet < 0 && errno == EINTR) continue;
        if (fet <= 0) {
            // A write of 0 bytes sets no errno, so a full disk is reported rather than looping on
            // without progress.
            if (fet == 0) errno = ENOSPC;
            return false;
        }
        bytes += fet;
        n -= static_cast<size_t>(fet);
    }
    return true;
}

namespace {

bool escriuretot(int fd, const std::string& bytes, off_t des_de) {
    size_t fet = 0;
    while (fet < bytes.size()) {
        // Each pwrite names its own offset, so neither the descriptor's position nor a short write
        // can misplace the bytes.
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
    // posix_fallocate returns its error and does not set errno, so the value is copied there by
    // hand.
    if (e != 0) errno = e;
    int e2 = errno;
    close(fd);
    errno = e2;
    return ok;
}

}  // namespace

// `id` must describe the file that `nom` leads to: its link count chooses between writing in place
// and renaming, and its mode goes to the new file.
bool substituir(const char* nom, const std::string& bytes, const Identitat& id) {
    // A symbolic link keeps pointing where it did: its target is replaced.
    std::string cami = nom;
    struct stat lst;
    if (lstat(nom, &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char* real = realpath(nom, nullptr);
        // realpath fails on a link whose target is missing, so such a link is not replaced. Its
        // result is allocated with malloc, hence the free below.
        if (!real) return false;
        cami = real;
        std::free(real);
    }
    if (id.enllacos > 1) return substituirlloc(cami.c_str(), bytes);
    std::string plantilla = cami + ".XXXXXX";
    int fd = mkstemp(&plantilla[0]);
    if (fd < 0) return false;
    // mkstemp makes the file with mode 0600 and a rename keeps that mode, so the old bits are set
    // here. fsync comes before the rename so that the name does not pass to data still on its way
    // to the disk.
    bool ok = fchmod(fd, static_cast<mode_t>(id.mode)) == 0 && escriuretot(fd, bytes, 0) && fsync(fd) == 0;
    int e = errno;
    // close runs in either case, but its error counts only when nothing failed earlier, so the
    // first reason is the one reported.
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

int crearunic(std::string& plantilla) {
    // mkstemp writes the chosen characters over the six X in `plantilla`, which is how the caller
    // learns the name.
    int fd = mkstemp(&plantilla[0]);
    if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Widens mkstemp's 0600 so that others can read the file; if that fails, neither the
    // descriptor nor the file is left behind.
    if (fd >= 0 && fchmod(fd, 0644) != 0) {
        int e = errno;
        close(fd);
        unlink(plantilla.c_str());
        errno = e;
        return -1;
    }
    return fd;
}

bool substituible(const char* nom) {
    struct stat st;
    // A missing name is replaceable, as the rename will create it. lstat looks at a link itself,
    // so a link passes whatever it points to.
    if (lstat(nom, &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return false;
}

bool reanomenar(const char* de, const char* a) { return std::rename(de, a) == 0; }

bool reescriure(const char* nom, const std::string& bytes) {
    int fd = open(nom, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    // A file with other hard links is refused, because writing in place would change it under
    // those names too.
    bool ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    int e = ok ? posix_fallocate(fd, 0, static_cast<off_t>(bytes.size())) : errno;
    // Room is reserved before any byte changes, and the cut comes last: 60 bytes over an old file
    // of 100 leave its last 40 to be removed.
    ok = ok && e == 0 && escriuretot(fd, bytes, 0) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (!ok && e == 0) e = errno;
    if (fd >= 0) close(fd);
    errno = e;
    return ok;
}

bool consolidar(const char* nom, const char* model) {
    int fd = open(nom, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    // When `model` does not exist there are no bits to copy, and the file keeps those it has.
    bool ok = (stat(model, &st) != 0 || fchmod(fd, st.st_mode & 07777) == 0) && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    errno = e;
    return ok;
}

}  // namespace morvask::io
