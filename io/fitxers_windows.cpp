// The run's files on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "io/fitxers.h"
#include "io/plataforma.h"

namespace morvask::io {

FILE* obrir(const char* nom, Obertura com, Identitat& id) {
    // "ab" creates a missing file and keeps the contents of an existing one, where "wb" would
    // empty it.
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
    // If this query fails the call still succeeds, and the volume, index and link count stay as
    // the caller's `id` had them.
    if (GetFileInformationByHandle(h, &info)) {
        id.dispositiu = info.dwVolumeSerialNumber;
        // The system gives the index in two 32-bit halves: high 1 and low 2 make 0x100000002. The
        // cast widens the high half before the shift, which would otherwise lose it.
        id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.enllacos = info.nNumberOfLinks;
    }
    id.mode = static_cast<unsigned>(st.st_mode) & 0777u;
    return f;
}

bool examinar(const char* nom, Identitat& id) {
    struct _stat64 st;
    if (_stat64(nom, &st) != 0) return false;
    id.normal = (st.st_mode & _S_IFMT) == _S_IFREG;
    id.mode = static_cast<unsigned>(st.st_mode) & 0777u;
    // The volume and the file's index, from a handle that reads nothing.
    HANDLE h = CreateFileA(nom, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    // The type and mode are already set by now, so a file whose handle cannot be had is still
    // reported as found.
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info)) {
        id.dispositiu = info.dwVolumeSerialNumber;
        id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.enllacos = info.nNumberOfLinks;
    }
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return true;
}

bool blocar(FILE* f) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    OVERLAPPED o = {};
    // One byte at offset 0 is locked, as the zeroed OVERLAPPED says. That is enough, because each
    // run asks for the same byte. The lock goes when the file is closed.
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o) != 0;
}

// The flush keeps buffered bytes from landing after the cut, and the seek brings the position back
// to the new, empty start.
bool buidar(FILE* f) { return std::fflush(f) == 0 && _chsize_s(_fileno(f), 0) == 0 && std::fseek(f, 0, SEEK_SET) == 0; }

bool retallar(FILE* f, long long mida) {
    std::clearerr(f);
    return _chsize_s(_fileno(f), mida) == 0;
}

bool afegirdirecte(FILE* f, const unsigned char* bytes, size_t n) {
    const int fd = _fileno(f);
    while (n > 0) {
        // (_write takes an unsigned count: a record is far below its limit.)
        const unsigned tros = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
        // The count comes back as an int, which the limit of 0x40000000 still fits. A short write
        // only moves the pointer on, and the loop sends the rest.
        int fet = _write(fd, bytes, tros);
        if (fet <= 0) {
            // A count of 0 sets no errno, so the caller is given a full disk as the reason.
            if (fet == 0) errno = ENOSPC;
            return false;
        }
        bytes += fet;
        n -= static_cast<size_t>(fet);
    }
    return true;
}

bool substituir(const char* nom, const std::string& bytes, const Identitat&) {
    std::string temp = std::string(nom) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    // The order matters: fflush hands the stream's buffer to the system and _commit then forces it
    // to the disk. The other way round, the buffered bytes would miss the commit.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              _commit(_fileno(f)) == 0;
    // The stream must be closed before the move, since Windows does not rename a file that fopen
    // still holds open.
    ok = std::fclose(f) == 0 && ok;
    // Write-through makes the call return only once the move itself has reached the disk.
    if (ok) ok = MoveFileExA(temp.c_str(), nom, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

int crearunic(std::string& plantilla) {
    // _mktemp_s only fills in the six X with a free name and creates nothing; the size it takes
    // includes the final zero.
    if (_mktemp_s(&plantilla[0], plantilla.size() + 1) != 0) return -1;
    // (_O_EXCL: a file that took the name meanwhile is left alone.)
    return _open(plantilla.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
}

bool substituible(const char* nom) {
    struct _stat64 st;
    // A missing name passes, since the move will create it; another failure leaves its errno for
    // the caller.
    if (_stat64(nom, &st) != 0) return errno == ENOENT;
    if ((st.st_mode & _S_IFMT) == _S_IFREG) return true;
    errno = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : ENXIO;
    return false;
}

// Without the replace flag the move would fail whenever the target already exists.
bool reanomenar(const char* de, const char* a) { return MoveFileExA(de, a, MOVEFILE_REPLACE_EXISTING) != 0; }

// (A full disk leaves the file as it was.)
bool reescriure(const char*, const std::string&) { return false; }

// (The permission bits are the system's own.)
bool consolidar(const char* nom, const char*) {
    // _commit needs a descriptor open for writing; without _O_TRUNC the contents stay as they were
    // written.
    int fd = _open(nom, _O_WRONLY | _O_BINARY);
    if (fd < 0) return false;
    bool ok = _commit(fd) == 0;
    int e = errno;
    // The descriptor is closed even when the commit failed, and then the commit's errno is the one
    // kept.
    if (_close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    errno = e;
    return ok;
}

}  // namespace morvask::io
