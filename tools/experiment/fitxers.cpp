/*
 * Wraps the file system and the io readers for the experiment tool, and finds the programs it
 * runs. Two styles of failure meet here. Reading a whole file, writing, and making or clearing a
 * folder throw with a message that names the path, while the questions about a path and the
 * readers of single records answer false, empty or zero. The search for a companion starts from
 * the folder of the running program and builds on the same path helpers.
 */
#include "tools/experiment/fitxers.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "io/dades.h"
#include "io/fitxers.h"
#include "io/resum.h"
#include "tools/experiment/senyals.h"

namespace fs = std::filesystem;

namespace morvask::experiment {

// The error_code overload keeps the call from throwing: a path that cannot be examined counts as
// not there.
bool existeix(const std::string& cami) {
    std::error_code e;
    return fs::exists(cami, e);
}

bool esdirectori(const std::string& cami) {
    std::error_code e;
    return fs::is_directory(cami, e);
}

std::string llegir(const std::string& cami) {
    // Far more than any field or experiment file; what is larger is not one.
    const size_t MAXIM = size_t{1} << 30;
    std::string bytes;
    if (llegirlimitat(cami.c_str(), MAXIM, bytes)) return bytes;
    throw std::runtime_error("cannot read " + cami + ": " + motiulectura(errno, "1 GiB"));
}

// An existing file is truncated at once, so a write that fails midway leaves neither the old text
// nor the whole new one.
void escriure(const std::string& cami, const std::string& text) {
    // Where a tool stopped by a signal looks, also between its programs.
    comprovasenyal();
    std::ofstream f(cami, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing before the test flushes the buffer, so an error that shows only then, such as a full
    // disk, still throws.
    f.close();
    if (!f) throw std::runtime_error("cannot write " + cami);
}

void creadirectori(const std::string& cami) {
    std::error_code e;
    // create_directory also returns false when the folder is already there, so only a path that is
    // still no folder afterwards is an error. It makes one level: the parent must exist.
    if (!fs::create_directory(cami, e) && !esdirectori(cami))
        throw std::runtime_error("cannot make the folder " + cami + ": " + e.message());
}

void buidadirectori(const std::string& cami) {
    std::error_code e;
    // remove_all returns the count of what it removed, and the largest uintmax_t on error. The
    // folder itself goes too, so it has to be made again before use.
    if (existeix(cami) && fs::remove_all(cami, e) == static_cast<std::uintmax_t>(-1))
        throw std::runtime_error("cannot clear " + cami);
}

std::string pare(const std::string& cami) {
    size_t b = cami.find_last_of('/');
    // The root keeps its slash: "/a" gives "/", "a/b" gives "a" and "a" gives ".".
    return b == std::string::npos ? "." : b == 0 ? "/" : cami.substr(0, b);
}

std::string absolut(const std::string& cami) {
    if (!cami.empty() && cami[0] == '/') return cami;
    std::error_code e;
    fs::path d = fs::current_path(e);
    if (e) throw std::runtime_error("cannot tell the current folder");
    // Joined as text, so any ".." in the path stays as written.
    return d.string() + "/" + cami;
}

std::string relatiu(const std::string& base, const std::string& cami) {
    // An empty path stays empty instead of turning into the base folder.
    return cami.empty() || cami[0] == '/' ? cami : base + "/" + cami;
}

std::string cometes(const std::string& s) {
    std::string r = "'";
    // A quote cannot be escaped within single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string jomateix() {
    std::error_code e;
    fs::path p = fs::read_symlink("/proc/self/exe", e);
    // When the link cannot be read, the bare name makes `pare` give ".", so `troba` then looks
    // from the current folder.
    return e ? "morvask-experiment" : p.string();
}

// access also grants X_OK on a folder that may be entered, hence the second test.
bool executable(const std::string& cami) { return access(cami.c_str(), X_OK) == 0 && !esdirectori(cami); }

namespace {

std::string enelpath(const std::string& nom) {
    const char* path = std::getenv("PATH");
    std::istringstream s(path ? path : "");
    std::string p;
    while (std::getline(s, p, ':'))
        if (!p.empty() && executable(p + "/" + nom)) return p + "/" + nom;
    return "";
}

}  // namespace

std::string troba(const std::string& nom) {
    std::string d = pare(jomateix());
    // A name with a dot is taken as a script or data file and need only exist; one without must be
    // executable, and only that kind is looked up on PATH below.
    for (const std::string& c : {d + "/" + nom, d + "/../share/morvask/" + nom})
        if (executable(c) || (nom.find('.') != std::string::npos && existeix(c))) return c;
    if (nom.find('.') == std::string::npos) {
        std::string p = enelpath(nom);
        if (!p.empty()) return p;
    }
#ifdef MORVASK_FONTS_EINES
    std::string f = std::string(MORVASK_FONTS_EINES) + "/" + nom;
    if (existeix(f)) return f;
#endif
    return "";
}

bool enpath(const std::string& nom) { return !enelpath(nom).empty(); }

std::map<std::string, std::string> claus(const std::string& cami) {
    std::map<std::string, std::string> m;
    if (!existeix(cami)) return m;
    for (const auto& kv : llegirclaus(llegir(cami))) m[kv.first] = kv.second;
    return m;
}

bool esnetcdf(const std::string& cami) {
    // The first four bytes, and no more.
    Identitat id;
    FILE* f = obrir(cami.c_str(), Obertura::lectura, id);
    if (!f) return false;
    char b[4] = {0, 0, 0, 0};
    // Anything but a regular file is not read and leaves n at 0; a file shorter than four bytes
    // gives a shorter string, which the tests below handle.
    size_t n = id.normal ? std::fread(b, 1, 4, f) : 0;
    std::fclose(f);
    std::string s(b, n);
    // Classic NetCDF starts with "CDF" and a version byte, so three letters are compared; NetCDF-4
    // is stored as HDF5 and carries that signature.
    return s.rfind("CDF", 0) == 0 || s == "\x89HDF";
}

std::vector<double> registrede(const std::string& cami, int files, int cols, int r) {
    Identitat id;
    FILE* f = obrir(cami.c_str(), Obertura::lectura, id);
    if (!f) return {};
    std::vector<float> z = id.normal ? llegirregistre(f, files, cols, r) : std::vector<float>();
    std::fclose(f);
    return std::vector<double>(z.begin(), z.end());
}

long registresde(const std::string& cami, int files, int cols) {
    Identitat id;
    FILE* f = obrir(cami.c_str(), Obertura::lectura, id);
    if (!f) return 0;
    long mida = id.normal && std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : 0;
    std::fclose(f);
    // Four bytes a value, and the division drops a partial last record: on a 10 x 10 grid 1000
    // bytes hold 2 records. A failed ftell gives -1 and so 0.
    return mida > 0 ? mida / (4L * files * cols) : 0;
}

}  // namespace morvask::experiment
