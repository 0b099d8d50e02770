/*
 * Decides what may be touched in a folder of maps and puts files there. comprovasortida looks
 * before any drawing and changes nothing; later marca writes the list of the tool's names,
 * llistats reads it back, and porta brings in each file. esnostre is the shared test of a name, so
 * a new kind of output has to be added there and in the list inside comprovasortida. marca and
 * porta write by way of the NOU subfolder, which the caller must have made first.
 */
#include "tools/dibuix/carpeta.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "tools/comu/forma.h"

namespace fs = std::filesystem;

namespace morvask::eines {

namespace {

// lstat does not follow links, so a link that leads nowhere still counts as present.
bool hiha(const std::string& cami) {
    struct stat s;
    return lstat(cami.c_str(), &s) == 0;
}

// Follows links: a link to a folder passes, which is why comprovasortida also asks esenllac.
bool esdir(const std::string& cami) {
    struct stat s;
    return stat(cami.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool esfitxer(const std::string& cami) {
    struct stat s;
    return stat(cami.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

bool esenllac(const std::string& cami) {
    struct stat s;
    return lstat(cami.c_str(), &s) == 0 && S_ISLNK(s.st_mode);
}

// What a folder holds but . and ..; false when it cannot be read.
bool contingut(const std::string& dir, std::vector<std::string>* noms) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    // readdir returns null both at the end and on an error; only errno tells them apart, and it is
    // read before closedir can change it.
    errno = 0;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") noms->push_back(n);
    }
    bool bo = errno == 0;
    closedir(d);
    return bo;
}

}  // namespace

bool esnostre(const std::string& nom) {
    if (nom == "morvask.gif" || nom == "morvask.mp4" || nom == "index.html") return true;
    // frameNNNN.png, four digits or more.
    const std::string inici = "frame", final = ".png";
    // The length test leaves at least one character between the two ends, so the length given to
    // substr cannot wrap below zero.
    return nom.size() > inici.size() + final.size() && nom.compare(0, inici.size(), inici) == 0 &&
           nom.compare(nom.size() - final.size(), final.size(), final) == 0 &&
           xifres(nom.substr(inici.size(), nom.size() - inici.size() - final.size()), 4, std::string::npos);
}

std::vector<std::string> llistats(const std::string& dir) {
    std::vector<std::string> r;
    if (!esfitxer(dir + "/" + MARCA)) return r;
    // Its first MiB, and only whole lines.
    std::ifstream f(dir + "/" + MARCA, std::ios::binary);
    std::string text(size_t{1} << 20, '\0');
    f.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(f.gcount()));
    for (size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) {
        std::string n = text.substr(p, q - p);
        n.erase(std::remove(n.begin(), n.end(), '\0'), n.end());
        // Drops the marker's own heading and any name outside the tool's pattern, since dibuixa
        // removes files by this list.
        if (esnostre(n)) r.push_back(n);
    }
    return r;
}

void comprovasortida(const std::string& d) {
    if (!hiha(d)) return;
    if (!esdir(d)) throw Error(d + " is not a folder: give another --out DIR");
    std::vector<std::string> tot;
    if (!contingut(d, &tot)) throw Error("cannot read the folder " + d);
    if (!esfitxer(d + "/" + MARCA)) {
        if (!tot.empty())
            throw Error(d + " holds files and was not made by morvask-plot (no " + MARCA + "): give another --out DIR");
        return;
    }
    std::vector<std::string> fets = llistats(d);
    std::set<std::string> llista(fets.begin(), fets.end());
    // In the order the shell's pattern frame*.png lists them, then the rest.
    std::vector<std::string> noms;
    for (const std::string& n : tot)
        if (n.compare(0, 5, "frame") == 0 && n.size() >= 9 && n.compare(n.size() - 4, 4, ".png") == 0)
            noms.push_back(n);
    std::sort(noms.begin(), noms.end());
    for (const char* n : {"morvask.gif", "morvask.mp4", "index.html"}) noms.push_back(n);
    for (const std::string& n : noms) {
        std::string f = d + "/" + n;
        if (!hiha(f) || !esnostre(n)) continue;
        // A listed name is still refused when it is a real folder, which a file cannot replace by
        // a rename; a link to a folder can be replaced itself.
        if (!llista.count(n) || (esdir(f) && !esenllac(f)))
            throw Error(d + " holds " + n + ", which morvask-plot did not make: move it, or give another --out DIR");
    }
}

void marca(const std::string& dir, const std::vector<std::string>& noms) {
    std::string text = "# made by morvask-plot, which removes or replaces only what it lists here\n";
    std::set<std::string> vist;
    // insert tells whether the name is new, so a repeated name keeps its first place.
    for (const std::string& n : noms)
        if (vist.insert(n).second) text += n + "\n";
    std::string nou = dir + "/" + NOU + "/marca";
    std::ofstream f(nou, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    // The stream is tested after close, so that a failure to flush the last bytes counts too; the
    // old marker then stays.
    if (!f || std::rename(nou.c_str(), (dir + "/" + MARCA).c_str()) != 0)
        throw Error("cannot write the marker " + dir + "/" + MARCA);
}

bool porta(const std::string& fitxer, const std::string& dir, const std::string& nom) {
    std::string nou = dir + "/" + NOU + "/" + nom;
    std::error_code e;
    if (std::rename(fitxer.c_str(), nou.c_str()) != 0) {
        // Another file system: copied into the NOU, which is on the folder's.
        fs::remove(nou, e);
        // copy_file refuses an existing target, hence the remove before it.
        if (!fs::copy_file(fitxer, nou, e)) return false;
        fs::remove(fitxer, e);
    }
    return std::rename(nou.c_str(), (dir + "/" + nom).c_str()) == 0;
}

std::string absolut(const std::string& dir) {
    std::string base;
    if (dir.empty() || dir[0] != '/') {
        const char* pwd = std::getenv("PWD");
        struct stat a, b;
        // PWD is used only when it is the same folder as "." by device and inode, so a stale value
        // is passed over. It keeps the names of links the user came through, which current_path
        // would resolve.
        if (pwd && pwd[0] == '/' && stat(pwd, &a) == 0 && stat(".", &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            base = pwd;
        } else {
            std::error_code e;
            base = fs::current_path(e).string();
        }
    }
    std::string tot = base + "/" + dir;
    std::vector<std::string> parts;
    for (size_t p = 0; p <= tot.size();) {
        size_t q = tot.find('/', p);
        if (q == std::string::npos) q = tot.size();
        std::string s = tot.substr(p, q - p);
        // With base /dades/run, "../b/./c" gives /dades/b/c; a ".." at the root is dropped.
        if (s == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!s.empty() && s != ".") {
            parts.push_back(s);
        }
        p = q + 1;
    }
    std::string r;
    for (const std::string& s : parts) r += "/" + s;
    return r.empty() ? "/" : r;
}

}  // namespace morvask::eines
