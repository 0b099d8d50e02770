// The run's files as the system sees them: opening them without hanging,
// telling two names of one file apart, the exclusive lock of a run, the
// reasons of a failure, and replacing a file whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "io/espai.h"

namespace morvask::io {

// What an open file is.
struct Identitat {
    uint64_t dispositiu = 0, inode = 0;
    bool normal = false;  // a regular file
    uint64_t enllacos = 1;
    unsigned mode = 0644;  // permission bits
};

// Why an operation failed, from its errno, in the program's words.
std::string motiu(int err);

// How a file is opened.
enum class Obertura { lectura, escriptura, creacio };

// Opens `nom` without blocking (a FIFO in its place must not hang the run),
// then makes the descriptor blocking again. `creacio` opens for writing and
// creates a missing file, and truncates nothing. Returns the stream, or
// null with errno set; `id` tells what was opened.
FILE* obrir(const char* nom, Obertura com, Identitat& id);

// Whether two open files are one (the same device and inode).
bool mateixfitxer(const Identitat& a, const Identitat& b);

// What the file `nom` is, without opening it (a device is not touched); a
// symbolic link is followed. False with errno set when there is none.
bool examinar(const char* nom, Identitat& id);

// Where writing through the name `nom` lands: its symbolic links followed
// to their end, which may not exist yet.
std::string destinacio(const std::string& nom);

// Takes the exclusive lock of the run on the data file, without waiting.
// False when another process holds it.
bool blocar(FILE* f);

// Empties the data file (the run has started).
bool buidar(FILE* f);

// Cuts the data file to `mida` bytes (whole records, after a failed write).
bool retallar(FILE* f, long long mida);

// Appends the `n` bytes at `bytes` to the data file through its descriptor,
// past the stream's buffer, which the file never uses: the bytes of a
// write that failed are not kept anywhere, so that none reach the file
// after it has been cut back to its whole records (as a buffer flushed at
// the exit would). False with errno set when a write failed; some of the
// bytes may be in the file.
bool afegirdirecte(FILE* f, const unsigned char* bytes, size_t n);

// Reads the whole stream from its start.
bool llegirtot(FILE* f, std::string& bytes);

// The whole of the regular file `nom` when it holds at most `maxim` bytes,
// opened as obrir opens it (a FIFO there does not hang, a device such as
// /dev/zero is not read). False with errno set otherwise: ENXIO when it is
// not a regular file, EFBIG when it is larger.
bool llegirlimitat(const char* nom, size_t maxim, std::string& bytes);

// Why llegirlimitat failed, in the companion tools' words (English):
// `gran` says how large is too large.
std::string motiulectura(int err, const std::string& gran);

// Replaces the file `nom` by `bytes`, whole or not at all: the bytes go to
// a temporary file in the same directory, flushed to the disk, which is
// then renamed over the file with its permission bits. A file that has
// other hard links is written in place instead (a rename would part it
// from them), after room for the new size has been reserved. A symbolic
// link is followed: its target is replaced. On failure errno tells why and
// the file is as it was.
bool substituir(const char* nom, const std::string& bytes, const Identitat& id);

// Replaces the name `nom` (not what a link there points to) by a new file
// holding `bytes`, by way of a new file of a name of its own renamed over
// it; on a full disk, in place with its room reserved first. False with
// errno set when it is as it was.
bool substituirnom(const char* nom, const std::string& bytes);

// A file that a library writes by its own name (the NetCDF library), made
// whole or not at all: creartemporal makes a new empty file beside where
// `nom` leads (destinacio) and gives its name, for the library to write
// and close; acabartemporal flushes it to the disk and renames it over the
// file it was made beside, with that file's permission bits (a file with
// other hard links is parted from them), or removes it and leaves that
// file as it was. False with errno set on failure: ENXIO or EISDIR when
// `nom` leads to something other than a regular file, which is never
// replaced.
bool creartemporal(const char* nom, std::string& temporal);
bool acabartemporal(const std::string& temporal);

// Whether substituirnom can replace `nom`: false with errno set for a
// folder or another kind of file there, or when no new file can be made
// beside it (a disk without a free inode).
bool potsubstituirnom(const char* nom);

}  // namespace morvask::io
