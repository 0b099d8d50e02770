/*
 * Draws the maps by running GrADS scripts in the scratch folder and reading their logs. escala
 * comes first and once: it leaves the common levels, those of the non-physical frames and their
 * note in the Treball. dibuixa then runs for each projection, shares the frames among several
 * processes, and touches the destination only when all of them have been reported. After that it
 * swaps the old maps for the new, has the animations and the page made, and rewrites the marker.
 */
#include "tools/dibuix/dibuix.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "io/fitxers.h"
#include "tools/comu/fisic.h"
#include "tools/comu/grads.h"
#include "tools/comu/progres.h"
#include "tools/dibuix/animacio.h"
#include "tools/dibuix/carpeta.h"
#include "tools/dibuix/index.h"

namespace fs = std::filesystem;

namespace morvask::eines {

// The name must keep to the pattern of esnostre, or a later run would not take the map as its own.
// Record 7, counted from 0, is frame0007.png.
std::string nommapa(long t) {
    char b[32];
    std::snprintf(b, sizeof b, "frame%04ld.png", t);
    return b;
}

void escala(Treball& t) {
    // The common levels come from the physical records only, as runs of
    // them; each record drawn that is not physical gets levels of its own.
    const std::vector<Fisic>& f = t.r.fisics;
    std::string nivells;
    bool algun = false;
    // GrADS counts times from 1, so both ends go up by one: physical, physical, not, physical
    // gives "comu 1 2" and "comu 4 4".
    for (size_t k = 0; k < f.size(); k++) {
        if (f[k] != Fisic::si) continue;
        size_t a = k;
        while (k + 1 < f.size() && f[k + 1] == Fisic::si) k++;
        nivells += "comu " + std::to_string(a + 1) + " " + std::to_string(k + 1) + "\n";
        algun = true;
    }
    for (long r : t.triats)
        if (f[static_cast<size_t>(r)] != Fisic::si) nivells += "propi " + std::to_string(r + 1) + "\n";
    std::string cami = t.feina + "/nivells.txt";
    if (!substituirnom(cami.c_str(), nivells)) throw Error("cannot write " + cami);
    std::vector<std::string> log =
        executagrads(t.feina, {"run morvask-plot.gs escala " + std::to_string(t.r.n)}, {"escala.log"}, 1, t.tic);
    std::vector<std::string> ls = liniesamb(log[0], "MORVASK-PLOT ESCALA ");
    // a and b take the two words that mark the line. The levels stay text and go into later
    // commands as they were printed; an empty escalons means that no whole line came.
    std::string a, b;
    if (!ls.empty()) {
        std::istringstream s(ls[0]);
        s >> a >> b >> t.lo >> t.pas >> t.escalons;
    }
    // Without a physical record a missing scale is no error, and the three values only fill their
    // places in dibuixa's command.
    if (!algun) {
        // No frame is drawn on them.
        t.lo = "0", t.pas = "60", t.escalons = "1";
    } else if (t.escalons.empty()) {
        std::string e = errorsgrads(log[0], "MORVASK-PLOT ERROR", size_t(-1));
        std::fputs((e.empty() ? cua(log[0], 20) : e).c_str(), stderr);
        throw Error("GrADS could not read the heights of " + t.o.dir + "/morvask.dat");
    }
    t.nota = nofisic(t.r.final);
    // A record with no finite value at all is drawn blank on the common
    // levels.
    for (long r : t.triats)
        if (f[static_cast<size_t>(r)] != Fisic::si) t.propies[r] = t.lo + " " + t.pas + " " + t.escalons;
    for (const std::string& l : liniesamb(log[0], "MORVASK-PLOT PROPIA ")) {
        std::istringstream s(l);
        std::string lo, pas, escalons;
        long r = 0;
        s >> a >> b >> r >> lo >> pas >> escalons;
        // Turns the script's record back to a count from 0. Only keys seeded above are changed,
        // since the size of propies is reported as the number of maps with their own scale.
        if (!escalons.empty() && t.propies.count(r - 1)) t.propies[r - 1] = lo + " " + pas + " " + escalons;
    }
    // The frames' own levels and their titles, for the drawing.
    std::string propies;
    for (const auto& [r, e] : t.propies) propies += std::to_string(r + 1) + " " + e + "\n" + t.nota + "\n";
    cami = t.feina + "/propies.txt";
    if (!substituirnom(cami.c_str(), propies)) throw Error("cannot write " + cami);
}

void dibuixa(Treball& t, const std::string& pr, const std::string& desti) {
    std::string sud, nord;
    if (pr == "latlon") {
        sud = t.r.lat1;
        nord = t.x.lat2;
    } else if (pr == "nps") {
        // Two degrees past the equator, so that the frame does not clip
        // its circle.
        sud = std::strtod(t.x.latmin.c_str(), nullptr) <= 0 ? "-2" : t.x.latmin;
        nord = t.x.latmax;
    } else {
        sud = t.x.latmin;
        nord = std::strtod(t.x.latmax.c_str(), nullptr) >= 0 ? "2" : t.x.latmax;
    }
    std::error_code e;
    std::string frames = t.feina + "/frames";
    fs::remove_all(frames, e);
    fs::create_directory(frames, e);
    long ntriats = static_cast<long>(t.triats.size());
    long jobs = std::min<long>(t.o.feines, ntriats);
    long primer = t.tria.primer, darrer = t.tria.darrer;
    std::vector<std::string> ordres, logs;
    for (long k = 0; k < jobs; k++) {
        // Process k starts at the k-th frame and steps over the others' shares: with primer 0,
        // cada 6 and 3 jobs they start at 0, 6 and 12 and all step by 18. The words go by
        // position, so their order must match the script's.
        ordres.push_back("run morvask-plot.gs mapes frames " + std::to_string(primer + k * t.o.cada) + " " +
                         std::to_string(darrer) + " " + std::to_string(jobs * t.o.cada) + " " + std::to_string(t.r.n) +
                         " " + std::to_string(t.r.dt) + " " + t.lo + " " + t.pas + " " + t.escalons + " " + pr + " " +
                         std::to_string(t.o.amplada) + " " + std::to_string(t.o.alcada) + " " + t.r.lon1 + " " +
                         t.x.lon2 + " " + sud + " " + nord + " " + (t.r.datat ? "1" : "0"));
        logs.push_back("mapes" + std::to_string(k) + ".log");
    }
    Progres p("morvask-plot", "drawing " + pr + " maps", ntriats);
    std::vector<std::string> textos =
        executagrads(t.feina, ordres, logs, static_cast<int>(jobs), t.tic, &p, "MORVASK-PLOT FRAME ");
    // The logs in the order of their names, as the shell lists them.
    std::vector<size_t> ordre(logs.size());
    for (size_t k = 0; k < ordre.size(); k++) ordre[k] = k;
    std::sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return logs[a] < logs[b]; });
    std::string tots;
    for (size_t k : ordre) tots += textos[k];
    long fets = static_cast<long>(liniesamb(tots, "MORVASK-PLOT FRAME ").size());
    // Up to here the destination has not been changed, so a failed drawing leaves the earlier maps
    // in place.
    if (fets != ntriats) {
        std::fputs(errorsgrads(tots, "MORVASK-PLOT ERROR", 20).c_str(), stderr);
        throw Error("GrADS drew " + std::to_string(fets) + " of the " + std::to_string(ntriats) + " maps");
    }

    // The marker first lists what the earlier run left and what this one
    // makes, so that a run cut short leaves nothing the next cannot clear;
    // then the earlier run's maps and animations go, and the new maps come.
    fs::create_directories(desti, e);
    if (!fs::is_directory(desti, e)) throw Error("cannot make the folder " + desti);
    std::string nou = desti + "/" + NOU;
    fs::remove_all(nou, e);
    if (!fs::create_directory(nou, e)) throw Error("cannot make a folder in " + desti);
    // Lets plot remove the folder if an exception comes before the end.
    t.nou = nou;
    // The old names are read before marca replaces the marker that holds them.
    std::vector<std::string> vells = llistats(desti), nous, tots2;
    for (long r : t.triats) nous.push_back(nommapa(r));
    tots2 = vells;
    tots2.insert(tots2.end(), nous.begin(), nous.end());
    for (const char* n : {"morvask.gif", "morvask.mp4", "index.html"}) tots2.push_back(n);
    marca(desti, tots2);
    for (const std::string& v : vells) {
        struct stat s;
        std::string c = desti + "/" + v;
        // A name that is already gone is passed over; a real folder is not removed and ends the
        // run.
        if (lstat(c.c_str(), &s) == 0 && (S_ISDIR(s.st_mode) || std::remove(c.c_str()) != 0))
            throw Error("cannot clear the earlier maps of " + desti);
    }
    for (const std::string& n : nous)
        if (!porta(frames + "/" + n, desti, n)) throw Error("cannot move the maps into " + desti);
    std::printf("morvask-plot: %ld maps in %s (%s to %s)\n", ntriats, desti.c_str(), nommapa(t.triats[0]).c_str(),
                nommapa(t.triats.back()).c_str());
    std::fflush(stdout);
    // The order matters: the animations are made from the maps now in desti, and the page links
    // only the animations it finds there.
    anima(t, desti);
    escriuindex(t, pr, desti);
    for (const char* n : {"morvask.gif", "morvask.mp4"})
        if (fs::is_regular_file(desti + "/" + n, e)) nous.push_back(n);
    nous.push_back("index.html");
    // Drops the earlier run's names and any animation not made. NOU goes only afterwards, as marca
    // writes through it.
    marca(desti, nous);
    fs::remove_all(nou, e);
    t.nou.clear();
}

}  // namespace morvask::eines
