/*
 * Turns the maps already moved into a folder into a GIF and an MP4, each only when its programs
 * are found. Both are built in the scratch folder t.feina from the records in t.triats and reach
 * the folder through porta, so a half-made animation never stands there under its final name.
 * While child programs run, t.tic is called so that a signal can end the work by an exception. A
 * missing program prints a line and is skipped; a program that fails throws Error.
 */
#include "tools/dibuix/animacio.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/comu/processos.h"
#include "tools/comu/progres.h"
#include "tools/dibuix/carpeta.h"

namespace fs = std::filesystem;

namespace morvask::eines {

namespace {

// Pads with zeros to at least `xifres` digits: 7 with 4 gives 0007, and 12345 with 4 stays 12345.
std::string numero(long t, int xifres) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*ld", xifres, t);
    return b;
}

void gif(Treball& t, const std::string& desti) {
    std::string gif = desti + "/morvask.gif", dir = t.feina + "/gif";
    std::error_code e;
    // The second projection of a run uses the same scratch folder, so the frames of the first are
    // cleared here.
    fs::remove_all(dir, e);
    fs::create_directory(dir, e);
    std::vector<Programa> ps;
    std::vector<std::string> fotogrames;
    for (long r : t.triats) {
        std::string f = numero(r, 4) + ".gif";
        Programa p;
        p.arguments = {"convert", desti + "/" + nommapa(r), "-resize", "50%", "-colors", "64", dir + "/" + f};
        ps.push_back(p);
        fotogrames.push_back(f);
    }
    long fets = 0, n = static_cast<long>(ps.size());
    Progres pr("morvask-plot", "animating", n);
    long vegades = 0;
    std::vector<int> estats = executatots(
        ps, t.o.feines,
        [&] {
            t.tic();
            // Redraws the count on the first call and then on every fifth, while the signal check
            // above runs on each.
            if (vegades++ % 5 == 0) pr.mostra(fets);
        },
        [&](size_t, int estat) { fets += estat == 0; });
    pr.acaba();
    bool bo = std::all_of(estats.begin(), estats.end(), [](int s) { return s == 0; });
    if (bo) {
        // One after the other as the shell lists their names.
        std::sort(fotogrames.begin(), fotogrames.end());
        Programa g;
        // A delay of 40 hundredths of a second is the pace of the video's 2.5 frames a second:
        // change both together.
        g.arguments = {"gifsicle", "--no-warnings", "--delay", "40", "--loopcount=forever"};
        for (const std::string& f : fotogrames) g.arguments.push_back(dir + "/" + f);
        g.arguments.push_back("-o");
        g.arguments.push_back(t.feina + "/morvask.gif");
        bo = executatots({g}, 1, t.tic)[0] == 0 && porta(t.feina + "/morvask.gif", desti, "morvask.gif");
    }
    if (!bo) {
        std::remove(gif.c_str());
        throw Error("could not make the animation " + gif);
    }
    std::printf("morvask-plot: animation %s\n", gif.c_str());
    std::fflush(stdout);
}

// The last frame count in ffmpeg's progress file.
long fotogramavideo(const std::string& cami) {
    std::ifstream f(cami, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Looks for the key at the start of a line, from the end back; the first line has no line end
    // before it and is tested apart. Lines frame=3, fps=2, frame=12 give 12, and a file that is
    // absent or holds no count yet gives -1.
    size_t p = text.rfind("\nframe=");
    if (p == std::string::npos)
        p = text.compare(0, 6, "frame=") == 0 ? 0 : std::string::npos;
    else
        p++;
    return p == std::string::npos ? -1 : std::atol(text.c_str() + p + 6);
}

void video(Treball& t, const std::string& desti) {
    std::string mp4 = desti + "/morvask.mp4", dir = t.feina + "/mp4";
    std::error_code e;
    fs::remove_all(dir, e);
    fs::create_directory(dir, e);
    // ffmpeg reads numbered frames, so the ones drawn are numbered afresh.
    std::string on = absolut(desti);
    // Records 3, 6 and 9 become 000000.png, 000001.png and 000002.png, without gaps that would end
    // ffmpeg's sequence. The links hold absolute paths because a relative one would be resolved
    // from the scratch folder.
    long k = 0;
    for (long r : t.triats)
        if (symlink((on + "/" + nommapa(r)).c_str(), (dir + "/" + numero(k++, 6) + ".png").c_str()) != 0)
            throw Error("could not make the video " + mp4);
    std::string progres = t.feina + "/video.progress";
    Programa p;
    // Even sides, which the usual players need, with white paper added.
    p.arguments = {"ffmpeg",
                   "-nostdin",
                   "-nostats",
                   "-loglevel",
                   "error",
                   "-y",
                   "-framerate",
                   "2.5",
                   "-i",
                   dir + "/%06d.png",
                   "-vf",
                   "pad=ceil(iw/2)*2:ceil(ih/2)*2:color=white,format=yuv420p",
                   "-c:v",
                   "libx264",
                   "-movflags",
                   "+faststart",
                   "-progress",
                   progres,
                   t.feina + "/morvask.mp4"};
    Progres pr("morvask-plot", "video", static_cast<long>(t.triats.size()));
    // -1 differs from any count shown, so a first count of 0 is drawn too; after that only a
    // change redraws.
    long vist = -1;
    bool bo = executatots({p}, 1,
                          [&] {
                              t.tic();
                              long f = fotogramavideo(progres);
                              if (f >= 0 && f != vist) pr.mostra(vist = f);
                          })[0] == 0 &&
              porta(t.feina + "/morvask.mp4", desti, "morvask.mp4");
    pr.acaba();
    if (!bo) {
        std::remove(mp4.c_str());
        throw Error("could not make the video " + mp4);
    }
    std::printf("morvask-plot: video %s\n", mp4.c_str());
    std::fflush(stdout);
}

}  // namespace

void anima(Treball& t, const std::string& desti) {
    if (!enpath("convert"))
        std::puts("morvask-plot: ImageMagick's convert is not installed, no GIF");
    else if (!enpath("gifsicle"))
        std::puts("morvask-plot: gifsicle is not installed, no GIF");
    else
        gif(t, desti);
    if (!enpath("ffmpeg")) {
        std::puts("morvask-plot: ffmpeg is not installed, no MP4");
        std::fflush(stdout);
        return;
    }
    video(t, desti);
}

}  // namespace morvask::eines
