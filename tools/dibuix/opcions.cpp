#include "tools/dibuix/opcions.h"

#include <algorithm>
#include <cstdlib>

#include "io/temps.h"
#include "tools/comu/forma.h"
#include "tools/comu/linia.h"
#include "tools/comu/processos.h"

namespace morvask::eines {

namespace {

// The bounds of the numbers the tool takes, each checked where it is read,
// so that nothing fails after the drawing:
// - a time level or a stride up to a million, ten times the most time
//   levels a run of the program holds (100000);
// - hours since the start up to 35791394: GrADS counts a time axis in
//   minutes in 32 bits, and the run's reader refuses a run whose levels
//   reach beyond that;
// - maps from 200x150 pixels, room for the title and the colour bar, to
//   8000 a side, a poster at 300 dpi: ImageMagick's usual limits stop at
//   16000 a side, and a few maps of 8000x6000 animated side by side
//   already take gigabytes;
// - up to 256 GrADS processes, more than the processors of the machines
//   this runs on, each holding a map in memory.
const long MAXNIVELL = 1000000;
const long MAXHORES = 35791394;
const int MAXCOSTAT = 8000;
const long MAXFEINES = 256;

const char* ABANS =
    "Draws one PNG map per time level that morvask.dat holds: shaded 500 hPa\n"
    "heights, contours every 60 m, a colour bar and coastlines, titled with the\n"
    "time level (the analysis is level 1), the lead time (+12 h, or +00:15\n"
    "between whole hours) and, when the start is known, the date and time.\n"
    "With ImageMagick and gifsicle it also makes an animated GIF at half the\n"
    "size of the maps, with ffmpeg an MP4 video, and it writes index.html, a\n"
    "page that shows the maps with a slider. On a terminal it says how far the\n"
    "drawing has got.\n"
    "\n"
    "It first writes morvask-temps.ctl beside morvask.ctl: the same grid, with\n"
    "a time axis of exactly as many times as there are records, from the start\n"
    "of the run and one time step apart, for opening in GrADS.\n"
    "\n"
    "The time step and the start come from morvask.run, which the program\n"
    "writes beside morvask.dat; the start of an analysis brought in with\n"
    "morvask-import is recorded there too.\n";

const char* DESPRES =
    "Needs GrADS (Debian package grads); the GIF needs imagemagick and gifsicle,\n"
    "the video ffmpeg.\n";

}  // namespace

std::optional<int> llegeixopcions(int argc, char** argv, Opcions* o) {
    long feines = std::min<long>(processadors(), MAXFEINES), cada = 1;
    Mida mida{1200, 900};
    Linia l("morvask-plot");
    l.abans(ABANS).despres(DESPRES).columna(15).ambajudaiversio();
    l.text("--dir", "DIR",
           "directory of the run, holding morvask.ctl and morvask.dat\n(default: the current directory)", &o->dir);
    l.text("--out", "DIR",
           "where the maps go (default: DIR/plots/PROJ): a new or\nempty folder, or one that morvask-plot made, in "
           "which it\nreplaces only what it made (listed in .morvask-plot)",
           &o->out);
    l.funcio("--dt", "MIN",
             "time step of the run in whole minutes, for runs without\nmorvask.run (default: 15); a different value "
             "from the\none in morvask.run is ignored with a warning",
             [o](const std::string& v) {
                 long dt;
                 if (!llegirpas(v, &dt)) throw ErrorLinia("--dt needs " + std::string(RANGPAS) + ", not '" + v + "'");
                 o->dt = v;
             });
    // Checked with the run's files, as its reader has always checked it.
    l.text("--start", "TIME", "start of the run, YYYY-MM-DDTHH:MMZ, in place of the one\nin morvask.run", &o->inici);
    l.tria("--proj", "P",
           "latlon (default), nps or sps: polar stereographic maps of\nthe Northern or Southern Hemisphere over the "
           "grid's own\nlongitudes; nps on a grid that reaches south of the\nequator draws the sps maps too (into "
           "plots/sps, or OUT/sps)",
           &o->proj, {"latlon", "nps", "sps"});
    l.enter("--every", "N", "draw every Nth time level only (default: 1, all)", &cada, 1, MAXNIVELL);
    l.funcio("--levels", "A-B", "draw time levels A to B only, counted from 1 (the analysis)",
             [o](const std::string& v) {
                 std::string pa, pb;
                 long a = 0, b = 0;
                 bool bo = partir(v, &pa, &pb) && xifres(pa, 1, 10) && xifres(pb, 1, 10);
                 if (bo) a = std::atol(pa.c_str()), b = std::atol(pb.c_str());
                 if (!bo || a < 1 || a > MAXNIVELL || b < 1 || b > MAXNIVELL || a > b)
                     throw ErrorLinia("--levels needs FIRST-LAST, time levels from 1 (the analysis) to " +
                                      std::to_string(MAXNIVELL) + ", not '" + v + "'");
                 o->nivells = v, o->primer = a, o->darrer = b;
             });
    l.funcio("--hours", "A-B", "draw the time levels from A to B hours after the start", [o](const std::string& v) {
        // Whole hours of up to 8 digits, with up to 6 decimals.
        auto hores = [](const std::string& h) {
            size_t punt = h.find('.');
            if (punt == std::string::npos) return xifres(h, 1, 8);
            return xifres(h.substr(0, punt), 1, 8) && xifres(h.substr(punt + 1), 1, 6);
        };
        std::string pa, pb;
        bool bo = partir(v, &pa, &pb) && hores(pa) && hores(pb);
        double a = 0, b = 0;
        if (bo) a = std::strtod(pa.c_str(), nullptr), b = std::strtod(pb.c_str(), nullptr);
        if (!bo || a > MAXHORES || b > MAXHORES)
            throw ErrorLinia("--hours needs FROM-TO in hours since the start, from 0 to " + std::to_string(MAXHORES) +
                             ", e.g. 0-24, not '" + v + "'");
        o->hores = v, o->horainici = a, o->horafinal = b;
    });
    l.mida("--size", "WxH", "size of the maps in pixels, from 200x150 to 8000x8000\n(default: 1200x900)", &mida,
           {200, 150}, {MAXCOSTAT, MAXCOSTAT});
    l.enter("--jobs", "N", "GrADS processes drawing at once, up to 256 (default: the\nprocessors)", &feines, 1,
            MAXFEINES);
    l.indicador("--descriptor", "only write morvask-temps.ctl, draw nothing", &o->nomesdescriptor);
    try {
        if (auto r = l.llegir(argc, argv)) return r;
    } catch (const ErrorLinia& e) {
        return fallada("morvask-plot", e.what());
    }
    o->amplada = mida.amplada, o->alcada = mida.alcada;
    o->feines = static_cast<int>(feines), o->cada = cada;
    return std::nullopt;
}

}  // namespace morvask::eines
