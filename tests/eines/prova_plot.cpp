// morvask-plot: one map per record that morvask.dat really holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

// Width and height from the IHDR chunk of a PNG file.
std::pair<int, int> midapng(const std::string& cami) {
    std::string b = llegirfitxer(cami);
    // The 24 bytes are the 8-byte signature, the chunk's length and type, and the two sizes at
    // offsets 16 and 20. "PNG" is compared from offset 1 because byte 0 is not a letter. A file
    // too short or of another format gives 0x0, which no check expects.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG stores numbers with the high byte first. The casts keep bytes above 127 from being
    // sign-extended and spoiling the sum.
    auto be = [&](size_t k) {
        return (static_cast<unsigned char>(b[k]) << 24) | (static_cast<unsigned char>(b[k + 1]) << 16) |
               (static_cast<unsigned char>(b[k + 2]) << 8) | static_cast<unsigned char>(b[k + 3]);
    };
    return {be(16), be(20)};
}

// An empty file counts as absent too.
bool existeix(const std::string& cami) { return !llegirfitxer(cami).empty(); }

// Mean brightness (0 black, 1 white) and number of colours of a part of
// an image, WxH+X+Y; frame N of an animation with "[N]".
std::pair<double, int> zona(const std::string& dir, const std::string& imatge, const std::string& retall) {
    std::string estat;
    executar(dir, "convert '" + imatge + "' -crop " + retall + " -format '%[fx:mean] %k' info:", "", &estat, nullptr);
    std::istringstream s(estat);
    // No image has a mean of 2. When convert prints nothing the reads leave it in place, so the
    // upper limits that callers set on the brightness fail.
    std::pair<double, int> r{2, 0};
    s >> r.first >> r.second;
    return r;
}

// Frames of a GIF and the size of each, walking its blocks as a reader
// would.
std::vector<std::pair<int, int>> fotogramesgif(const std::string& cami) {
    std::string b = llegirfitxer(cami);
    std::vector<std::pair<int, int>> f;
    auto u = [&](size_t k) { return static_cast<unsigned char>(b[k]); };
    // 13 bytes are the 6 of the signature and the 7 of the screen descriptor. Any failure gives an
    // empty list, which differs from every list of frames expected below.
    if (b.size() < 13 || b.compare(0, 6, "GIF89a") != 0) return f;
    // Bit 7 of the flags announces a global colour table, and the low three bits give its size:
    // with 7 it has 2 << 7 = 256 colours, 768 bytes, and the first block starts at 781.
    size_t p = 13 + ((u(10) & 0x80) ? 3 * (2 << (u(10) & 7)) : 0);
    // Steps over a chain of sub-blocks, each a length byte and its data, up to the zero length,
    // and returns the offset after it. In a truncated file the result lies past the end, so the
    // last check of the walk rejects it.
    auto subblocs = [&](size_t q) {
        while (q < b.size() && u(q)) q += u(q) + 1;
        return q + 1;
    };
    while (p < b.size() && u(p) != 0x3b) {
        // An extension has two bytes, introducer and label, before its sub-blocks.
        if (u(p) == 0x21) {
            p = subblocs(p + 2);
        } else if (u(p) == 0x2c && p + 10 < b.size()) {
            // Width and height are stored low byte first, after the left and top offsets. The
            // bound on p + 10 keeps these reads and the flags at p + 9 inside the file.
            f.push_back({u(p + 5) | (u(p + 6) << 8), u(p + 7) | (u(p + 8) << 8)});
            // The descriptor takes 10 bytes, and a frame may carry its own colour table, sized as
            // the global one.
            p += 10 + ((u(p + 9) & 0x80) ? 3 * (2 << (u(p + 9) & 7)) : 0);
            p = subblocs(p + 1);  // past the LZW code size
        } else {
            return {};
        }
    }
    if (p + 1 != b.size()) return {};  // the end byte, and nothing after it
    return f;
}

// Runs the model on the example input in a new folder, so tests do not see each other's files. The
// second answer is the number of time levels: 4 gives frame0000 to frame0003. The tests count 30
// minutes between levels.
std::string executaexample(int nivells) {
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    executamorvask(dir, "2\n" + std::to_string(nivells) + "\n1\ns\nn\n");
    return dir;
}

TEST(Plot, UnMapaPerRegistreINoMes) {
    NECESSITA("grads", "grads");
    NECESSITA("convert", "imagemagick");
    std::string dir = executaexample(4), sortida;
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --out mapes", "", nullptr, nullptr), 0);
    // The fourth map must exist now, or its absence after the shorter run would prove nothing.
    ASSERT_TRUE(existeix(dir + "/mapes/frame0003.png"));
    // A shorter run into the same folder leaves no map of the longer one.
    executamorvask(dir, "2\n3\n1\ns\nn\n");
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --out mapes", "", &sortida, nullptr), 0);
    EXPECT_NE(sortida.find("3 maps"), std::string::npos) << sortida;
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --proj nps --out polar", "", nullptr, nullptr), 0);
    std::vector<std::string> pngs;
    for (int t = 0; t < 3; t++) pngs.push_back(dir + "/mapes/frame000" + std::to_string(t) + ".png");
    pngs.push_back(dir + "/polar/frame0002.png");
    // The example grid spans 90W to 90E: the polar map is shaded on both
    // sides of its middle meridian (0E, straight down from the pole), at
    // 45W and 45E, 30N.
    for (const char* retall : {"100x100+342+328", "100x100+758+328"}) {
        // The crops are centred on x = 392 and x = 808, each 208 pixels from the middle of a
        // 1200-pixel map. The upper limit rules out white paper and the lower one a black patch.
        auto z = zona(dir, dir + "/polar/frame0002.png", retall);
        EXPECT_LT(z.first, 0.75) << retall;
        EXPECT_GT(z.first, 0.1) << retall;
    }
    for (const std::string& png : pngs) {
        EXPECT_EQ(midapng(png), std::make_pair(1200, 900)) << png;
        // The middle of the map is shaded, not white paper.
        std::string estat;
        // The crop is centred on (600, 400), well inside the 1200x900 map, so margins and colour
        // bar do not count.
        ASSERT_EQ(executar(dir, "convert " + png + " -crop 600x400+300+200 -format '%[fx:mean] %k' info:", "", &estat,
                           nullptr),
                  0);
        std::istringstream s(estat);
        double mitjana;
        int colors;
        ASSERT_TRUE(s >> mitjana >> colors) << estat;
        EXPECT_LT(mitjana, 0.85) << png;
        // A patch of one flat colour could pass the brightness limit, but not this one.
        EXPECT_GE(colors, 8) << png;
    }
    EXPECT_FALSE(existeix(dir + "/mapes/frame0003.png"));
    std::string fotogrames;
    // identify prints %n once for each frame, so three frames give "3 3 3 " and stoi takes the
    // first number.
    ASSERT_EQ(executar(dir, "identify -format '%n ' mapes/morvask.gif", "", &fotogrames, nullptr), 0);
    EXPECT_EQ(std::stoi(fotogrames), 3);

    // Without --out, each projection has its folder.
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --proj nps --size 400x300", "", nullptr, nullptr), 0);
    EXPECT_EQ(midapng(dir + "/plots/nps/frame0002.png"), std::make_pair(400, 300));
    // The animation is half the map in each direction: 400x300 gives 200x150. All three frames
    // must have the full size, not just the part that changed.
    EXPECT_EQ(fotogramesgif(dir + "/plots/nps/morvask.gif"), (std::vector<std::pair<int, int>>(3, {200, 150})));
    // Only nps was asked for, so no latlon map may appear.
    EXPECT_FALSE(existeix(dir + "/plots/latlon/frame0000.png"));

    // An animation that fails leaves none behind, and says so.
    std::string fals = directoritemporal(), errors;
    // This convert fails only when frame0001.png is among its arguments and hands every other call
    // to the real program, so the failure comes from one frame in the middle of the run.
    escriurefitxer(fals + "/convert",
                   "#!/bin/sh\ncase \"$*\" in *frame0001.png*) exit 1 ;; esac\nexec /usr/bin/convert \"$@\"\n");
    executar(fals, "chmod +x convert", "", nullptr, nullptr);
    // The folder goes first in PATH, so its convert is found before the system's.
    EXPECT_EQ(executar(dir, "PATH=" + fals + ":$PATH " MORVASK_PLOT_BIN " --dt 30 --proj nps --size 400x300", "",
                       nullptr, &errors),
              1);
    EXPECT_NE(errors.find("morvask-plot: could not make the animation"), std::string::npos) << errors;
    // The previous run left a good morvask.gif here, so this shows that the old animation is
    // removed as well. The maps themselves stay.
    EXPECT_FALSE(existeix(dir + "/plots/nps/morvask.gif"));
    EXPECT_TRUE(existeix(dir + "/plots/nps/frame0002.png"));
}

// A run longer than the 900 times of the run's descriptor: every map is
// drawn from its own record, and the animation holds them all.
TEST(Plot, MilNivellsDibuixatsIAnimats) {
    NECESSITA("grads", "grads");
    NECESSITA("convert", "imagemagick");
    std::string dir = directoritemporal(), sortida;
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "1\n1000\ns\n1\ns\nn\n"), 0);
    // The command below has no --dt, so the time step has to come from this file.
    escriurefitxer(dir + "/morvask.run", "dtmin = 15\ninici = 2020-06-13T12:00Z\nregistres = 1000\nfinal = complet\n");
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --size 400x300", "", &sortida, nullptr), 0);
    EXPECT_NE(sortida.find("1000 maps in ./plots/latlon (frame0000.png to frame0999.png)"), std::string::npos)
        << sortida;
    // The first map, the first one past the 900 times (0 to 899), and the last.
    for (const char* f : {"frame0000.png", "frame0900.png", "frame0999.png"}) {
        std::string png = dir + "/plots/latlon/" + f;
        EXPECT_EQ(midapng(png), std::make_pair(400, 300)) << f;
        auto z = zona(dir, png, "200x100+100+100");
        EXPECT_LT(z.first, 0.85) << f;
        EXPECT_GE(z.second, 8) << f;
    }
    std::vector<std::pair<int, int>> f = fotogramesgif(dir + "/plots/latlon/morvask.gif");
    EXPECT_EQ(f, (std::vector<std::pair<int, int>>(1000, {200, 150})));
    // ImageMagick decodes the last frame of the joined file.
    auto z = zona(dir, "plots/latlon/morvask.gif[999]", "100x50+50+50");
    EXPECT_LT(z.first, 0.85);
}

// The frames that a selection draws, as the files of the output folder.
std::string fitxersde(const std::string& dir) {
    std::string l;
    // The shell expands * in sorted order and echo puts one space between names, which gives a
    // list that can be compared as text.
    executar(dir, "echo *", "", &l, nullptr);
    return l;
}

TEST(Plot, TriaNivellsIProgresNomesEnUnTerminal) {
    NECESSITA("grads", "grads");
    std::string dir = executaexample(5);  // 30 minutes: +0 h to +2 h
    // Levels count from 1 and frames from 0, so levels 2-3 are frames 1 and 2. A range that runs
    // past the end is cut there. --every counts from the first level selected: 0.4-1.9 h keeps
    // +0.5, +1 and +1.5 h, frames 1 to 3, and every second one of these is 1 and 3.
    struct {
        std::string arguments, fitxers;
    } casos[] = {
        {"--every 2", "frame0000.png frame0002.png frame0004.png "},
        {"--levels 2-3", "frame0001.png frame0002.png "},
        {"--levels 4-99", "frame0003.png frame0004.png "},
        {"--hours 1-2", "frame0002.png frame0003.png frame0004.png "},
        {"--hours 0.4-1.9 --every 2", "frame0001.png frame0003.png "},
    };
    for (auto& c : casos) {
        std::string errors;
        ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --jobs 2 --out tria " + c.arguments, "", nullptr, &errors), 0)
            << c.arguments << ": " << errors;
        std::string f = fitxersde(dir + "/tria");
        // "frame" sorts before "index.html", so the text before the page is the list of maps. All
        // cases share one folder, so a map left from the case before would show here.
        EXPECT_EQ(f.substr(0, f.find("index.html")), c.fitxers) << c.arguments;
    }
    // Unlike 4-99 above, 6-7 and 3-4 h touch none of the five levels, which end at +2 h, so they
    // are refused instead of cut.
    for (const char* dolent :
         {"--levels 0-3", "--levels 6-7", "--levels 3", "--hours 3-4", "--hours un-dos", "--every 0"}) {
        std::string errors;
        EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " --out tria " + std::string(dolent), "", nullptr, &errors), 1)
            << dolent;
        EXPECT_NE(errors.find("morvask-plot: --"), std::string::npos) << dolent << ": " << errors;
    }
    // A pipe gets the summary lines only; a terminal also the progress.
    std::string sortida, errors;
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --out tria", "", &sortida, &errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ((sortida + errors).find("left"), std::string::npos) << sortida;
    NECESSITA("script", "bsdutils");
    std::string terminal;
    // script runs the command on a pseudo-terminal, so the program takes its output for a
    // terminal. What it shows there comes back on standard output, and the typescript goes to
    // /dev/null.
    executar(dir, "script -qec '" MORVASK_PLOT_BIN " --out tria' /dev/null", "", &terminal, nullptr);
    EXPECT_NE(terminal.find("morvask-plot: drawing latlon maps "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("morvask-plot: animating "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("5 maps in tria"), std::string::npos) << terminal;
}

TEST(Plot, PaginaDeLaRunAmbElControlLliscant) {
    NECESSITA("grads", "grads");
    NECESSITA("chromium", "chromium");
    std::string dir = executaexample(4);  // 30 minutes
    escriurefitxer(dir + "/morvask.nc", "CDF");
    // A key of another program's run has no words beside it.
    escriurefitxer(dir + "/morvask.run", llegirfitxer(dir + "/morvask.run") + "nova = 7\n");
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --start 2020-06-13T12:00Z", "", nullptr, nullptr), 0);
    std::string plana = dir + "/plots/latlon", html = llegirfitxer(plana + "/index.html");
    for (const char* t : {"\n<tr><th>dtmin</th><td>30</td><td class=\"glossa\">time step, minutes</td></tr>\n",
                          "\n<tr><th>bihemis</th><td>0</td><td class=\"glossa\">both hemispheres</td></tr>\n",
                          "\n<tr><th>final</th><td>complet</td><td class=\"glossa\">how the run ended</td></tr>\n",
                          "\n<tr><th>nova</th><td>7</td><td class=\"glossa\"></td></tr>\n</table>",
                          "href=\"../../morvask.nc\"", "href=\"morvask.gif\"", "href=\"morvask.mp4\""})
        EXPECT_NE(html.find(t), std::string::npos) << t;
    std::remove((plana + "/frame0002.png").c_str());
    // Frame 1 as it loads, then frame 4 and frame 3 (missing) by the slider.
    const char* script =
        "const q = () => document.getElementById('quin').textContent, m = document.getElementById('mapa');"
        " const f = document.getElementById('falta'), l = document.getElementById('llisca'), r = [];"
        " const mou = (k) => { l.value = k; l.dispatchEvent(new Event('input')); };"
        " setTimeout(() => { r.push(q(), m.naturalWidth, l.max); mou(3);"
        " setTimeout(() => { r.push(q(), m.src.split('/').pop(), f.hidden); mou(2);"
        " setTimeout(() => { r.push(q(), m.hidden, f.hidden, f.textContent);"
        " document.body.setAttribute('data-prova', r.join('|')); }, 500); }, 500); }, 500);";
    EXPECT_EQ(provapagina(plana, "index.html", script),
              "time level 1 of 4, +0 h, 2020-06-13T12:00Z|1200|3|"
              "time level 4 of 4, +01:30, 2020-06-13T13:30Z|frame0003.png|true|"
              "time level 3 of 4, +1 h, 2020-06-13T13:00Z|true|false|frame0002.png is missing");
}

// The rows of a column of pixels, from the top: whether each is white.
std::vector<bool> columnablanca(const std::string& dir, const std::string& png, int x, int y0, int n) {
    std::string txt;
    // The txt: format gives one line per pixel after a header that starts with "#". A depth of 8
    // bits makes pure white read #FFFFFF.
    executar(dir,
             "convert " + png + " -crop 1x" + std::to_string(n) + "+" + std::to_string(x) + "+" + std::to_string(y0) +
                 " +repage -depth 8 txt:-",
             "", &txt, nullptr);
    std::vector<bool> r;
    std::istringstream s(txt);
    for (std::string l; std::getline(s, l);)
        if (l[0] != '#') r.push_back(l.find("#FFFFFF") != std::string::npos);
    return r;
}

TEST(Plot, AmbdosHemisferisElMapaDelSudIElCercleSencer) {
    NECESSITA("grads", "grads");
    AnalisiText m{20, 32, -20, 2.5, -38.5, 2.5, {}};
    for (int i = 1; i <= m.files; i++)
        for (int j = 1; j <= m.cols; j++) m.z.push_back(5800 - 8 * std::fabs(m.lat0 + (i - 1) * m.dlat) + 20 * j);
    std::string dir = directoritemporal(), sortida;
    escriurefitxer(dir + "/morvask.txt", textde(m));
    ASSERT_EQ(executamorvask(dir, "3\n2\n1\nn\nn\nn\nn\n"), 0);
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --proj nps", "", &sortida, nullptr), 0);
    EXPECT_NE(sortida.find("2 maps in ./plots/nps"), std::string::npos) << sortida;
    EXPECT_NE(sortida.find("2 maps in ./plots/sps"), std::string::npos) << sortida;
    // Straight down from the pole, between the circle of the equator and
    // the frame under it, the paper shows: white, then the black frame.
    for (const char* png : {"plots/nps/frame0001.png", "plots/sps/frame0001.png"}) {
        std::vector<bool> c = columnablanca(dir, png, 600, 100, 700);
        ASSERT_EQ(c.size(), 700u) << png;
        size_t k = 0;
        while (k < c.size() && c[k]) k++;   // the white above the frame
        while (k < c.size() && !c[k]) k++;  // the frame and the map
        size_t fons = c.size();
        while (fons > k && c[fons - 1]) fons--;  // the white below the colour bar
        // Past the map, white rows lie between its circle and the frame.
        bool blanc = false;
        for (size_t y = k; y + 1 < fons && !blanc; y++) blanc = c[y] && c[y + 1];
        EXPECT_TRUE(blanc) << png;
    }
    std::string errors;
    EXPECT_EQ(executar(executaexample(2), MORVASK_PLOT_BIN " --proj sps", "", nullptr, &errors), 1);
    EXPECT_NE(errors.find("--proj sps draws the Southern Hemisphere, and this grid lies north"), std::string::npos)
        << errors;
}

TEST(Plot, ErrorsClars) {
    std::string dir = executaexample(3);
    std::string truncat = directoritemporal();
    escriurefitxer(truncat + "/morvask.ctl", llegirfitxer(dir + "/morvask.ctl"));
    escriurefitxer(truncat + "/morvask.dat", llegirfitxer(dir + "/morvask.dat").substr(0, 1000));
    std::string sensepas = directoritemporal(), sud = directoritemporal();
    escriurefitxer(sensepas + "/morvask.ctl", llegirfitxer(dir + "/morvask.ctl"));
    escriurefitxer(sensepas + "/morvask.dat", llegirfitxer(dir + "/morvask.dat"));
    escriurefitxer(sensepas + "/morvask.run", "# no time step\nfinal = complet\n");
    std::string ctl = llegirfitxer(dir + "/morvask.ctl");
    ctl.replace(ctl.find("YDEF 37 LINEAR 0.0"), 18, "YDEF 37 LINEAR -95.");
    escriurefitxer(sud + "/morvask.ctl", ctl);
    escriurefitxer(sud + "/morvask.dat", llegirfitxer(dir + "/morvask.dat"));
    std::string buit = directoritemporal();
    escriurefitxer(buit + "/morvask.ctl", llegirfitxer(dir + "/morvask.ctl"));
    struct {
        std::string arguments, missatge;
    } casos[] = {
        {"--dir " + buit, "no morvask.dat in"},
        {"--dir " + truncat, "not a whole number of 37 x 73 records"},
        {"--dir /nonexistent", "no morvask.ctl in /nonexistent"},
        {"--dt quinze", "--dt needs a whole number of minutes from 1 to 2147483647, not 'quinze'"},
        {"--dt 7.5", "--dt needs a whole number of minutes from 1 to 2147483647, not '7.5'"},
        {"--start 2020-06-13", "--start needs YYYY-MM-DDTHH:MMZ"},
        {"--size 100x80", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '100x80'"},
        {"--jobs 0", "--jobs needs a whole number from 1 to 256, not '0'"},
        {"--dir " + sensepas, "morvask.run gives no time step (dtmin = nothing)"},
        {"--dir " + sud + " --proj nps", "--proj nps draws the Northern Hemisphere, and this grid lies south"},
        {"--dt", "--dt needs a value"},
        {"--colour", "unknown option '--colour'"},
        {"--proj mercator", "--proj is latlon, nps or sps, not 'mercator'"},
    };
    for (auto& c : casos) {
        std::string errors;
        EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.arguments << ": " << errors;
    }
    std::string ajuda;
    EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " --help", "", &ajuda, nullptr), 0);
    EXPECT_NE(ajuda.find("Usage: morvask-plot"), std::string::npos);
}

// A run still going is read between two of its writes: its whole records
// are drawn, and the tool says the run has not ended. A record cut short
// in a run that ended is a fault of the file.
TEST(Plot, UnaRunEnCursDibuixaElsRegistresSencers) {
    NECESSITA("grads", "grads");
    std::string dir = executaexample(4), errors, sortida;
    const std::string dades = llegirfitxer(dir + "/morvask.dat"), run = llegirfitxer(dir + "/morvask.run");
    escriurefitxer(dir + "/morvask.dat", dades.substr(0, dades.size() / 4 * 2 + 1000));
    std::string encurs = run.substr(0, run.find("registres = ")) + "registres = 2\nfinal = encurs\n";
    escriurefitxer(dir + "/morvask.run", encurs);
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --size 400x300", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("2 maps in ./plots/latlon (frame0000.png to frame0001.png)"), std::string::npos) << sortida;
    EXPECT_EQ(errors,
              "morvask-plot: warning: the run has not finished (final = encurs): still going, or stopped without a "
              "word\n");
    EXPECT_NE(llegirfitxer(dir + "/morvask-temps.ctl").find("TDEF 2 LINEAR"), std::string::npos);
    escriurefitxer(dir + "/morvask.run", run);
    EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " --descriptor", "", nullptr, &errors), 1);
    EXPECT_NE(errors.find("morvask.dat holds " + std::to_string(dades.size() / 2 + 1000) +
                          " bytes, not a whole number of 37 x 73 records"),
              std::string::npos)
        << errors;
}

// A number out of its range is refused with the range before anything is
// drawn or written, and a time axis longer than GrADS counts (it would
// draw blank maps) before morvask-temps.ctl is written.
TEST(Plot, UnNombreForaDeMargeEsRefusaAbansDeDibuixar) {
    std::string dir = executaexample(3);  // 30 minutes
    const std::string run = llegirfitxer(dir + "/morvask.run");
    auto ambpas = [&](const std::string& dtmin) {
        std::string r = run;
        r.replace(r.find("dtmin = 30\n"), 11, "dtmin = " + dtmin + "\n");
        return r;
    };
    const std::string llarg =
        " minutes apart, reach past what GrADS counts: (records - 1) x time step must be at most "
        "2147483647 minutes (about 4083 years)";
    struct {
        std::string arguments, run, missatge;
    } casos[] = {
        {"--jobs 99999999999999999999", run, "--jobs needs a whole number from 1 to 256, not '99999999999999999999'"},
        {"--size 20000x15000 --levels 1-1", run,
         "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '20000x15000'"},
        {"--every 99999999999999999999", run, "--every needs a whole number from 1 to 1000000, not"},
        {"--levels 1-99999999999999999999", run,
         "--levels needs FIRST-LAST, time levels from 1 (the analysis) to 1000000, not"},
        {"--hours 0-99999999999999999999", run, "--hours needs FROM-TO in hours since the start, from 0 to 35791394"},
        {"--dt 99999999999999999999", "", "--dt needs a whole number of minutes from 1 to 2147483647, not"},
        {"", ambpas("2147483647"), "the 3 records of ./morvask.dat, 2147483647" + llarg},
        {"--descriptor", ambpas("1073741824"), "the 3 records of ./morvask.dat, 1073741824" + llarg},
    };
    for (auto& c : casos) {
        if (c.run.empty())
            std::remove((dir + "/morvask.run").c_str());
        else
            escriurefitxer(dir + "/morvask.run", c.run);
        Arbre abans = fotografiar(dir);
        std::string errors;
        EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find("morvask-plot: " + c.missatge), std::string::npos) << c.arguments << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.arguments;
    }
    // Two records a whole GrADS clock apart still read.
    escriurefitxer(dir + "/morvask.run", ambpas("1073741823"));
    std::string errors;
    EXPECT_EQ(executar(dir, MORVASK_PLOT_BIN " --descriptor", "", nullptr, &errors), 0) << errors;
    EXPECT_NE(llegirfitxer(dir + "/morvask-temps.ctl").find("TDEF 3 LINEAR 12Z12mar2001 1073741823mn"),
              std::string::npos);
}

// The share of the map's most common colour among its coloured pixels:
// white paper, black text, coasts and contours and the grey grid lines
// (and their blends, a channel spread of 16 or less) are left out.
double colormesgran(const std::string& dir, const std::string& png) {
    std::string h;
    executar(dir, "convert " + png + " -format %c histogram:info:-", "", &h, nullptr);
    std::istringstream s(h);
    double tots = 0, mes = 0;
    for (std::string l; std::getline(s, l);) {
        long n;
        int r, g, b;
        if (std::sscanf(l.c_str(), " %ld: (%d,%d,%d", &n, &r, &g, &b) != 4) continue;
        if (std::max({r, g, b}) - std::min({r, g, b}) <= 16) continue;
        tots += n;
        mes = std::max(mes, static_cast<double>(n));
    }
    return tots > 0 ? mes / tots : 1;
}

// Whether the band above the map of `png` is the title `titol` as GrADS
// draws it over the same map, and nothing else.
bool titolde(const std::string& dir, const std::string& png, int t, const std::string& titol) {
    escriurefitxer(dir + "/titol.gs",
                   "function main(args)\n'open morvask-temps.ctl'\n'set t " + std::to_string(t) +
                       "'\n'set parea 0.8 10.2 1.4 7.7'\n'set lon -90 90'\n'set lat 0 90'\n'set grads off'\n"
                       "'set mpdraw off'\n'set gxout contour'\n'set ccolor 0'\n'd z'\n'set strsiz 0.2'\n"
                       "'draw title " +
                       titol + "'\n'printim titol.png x1200 y900 white'\n'quit'\n");
    executar(dir, "grads -blc 'run titol.gs'", "", nullptr, nullptr);
    std::string ae;
    // compare says how many pixels differ on its standard error.
    executar(dir,
             "compare -metric AE \\( " + png + " -crop 1200x105+0+0 \\) \\( titol.png -crop 1200x105+0+0 \\) null:", "",
             nullptr, &ae);
    return ae == "0";
}

// A run that blew up: the common colour scale comes from its physical
// levels, so that the analysis shows its contours in colour, and a level
// that is not physical is drawn on its own scale and titled why; the page
// and the tools' last lines say from which level. A level out of range
// in a run that ended well says so.
TEST(Plot, ElsNivellsNoFisicsAmbEscalaPropiaIMarcats) {
    NECESSITA("grads", "grads");
    NECESSITA("convert", "imagemagick");
    std::string esclat = directoritemporal();
    escriurefitxer(esclat + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    executamorvask(esclat, "3\n400\ns\n1\ns\ns\n");
    ASSERT_NE(llegirfitxer(esclat + "/morvask.run").find("final = noconvergeix"), std::string::npos);
    // Level 3 of a run that ended well, with a few heights of 8000 m.
    std::string fora = executaexample(4);
    std::string dades = llegirfitxer(fora + "/morvask.dat");
    size_t registre = dades.size() / 4;
    for (size_t k = 0; k < 40; k++) {
        unsigned char b[4];
        float v = 8000.0f;
        std::memcpy(b, &v, 4);  // little-endian, as the data file holds it
        dades.replace(2 * registre + 4 * (500 + k), 4, reinterpret_cast<char*>(b), 4);
    }
    escriurefitxer(fora + "/morvask.dat", dades);
    const std::string dalt = "500 hPa geopotential height (m)\\";
    struct {
        std::string dir, arguments;
        int t;
        std::string titol, darrera;
    } casos[] = {
        {esclat, "--every 29", 30, dalt + "time level 30 of 30, +29 h\\not physical: the solve did not converge",
         "time level 30 of 30 is not physical: the solve did not converge; 1 of the 2 maps drawn has its own "
         "colour scale"},
        {fora, "", 3, dalt + "time level 3 of 4, +1 h\\not physical: values out of range",
         "time level 3 of 4 is not physical: values out of range; 1 of the 4 maps drawn has its own colour scale"},
    };
    for (auto& c : casos) {
        std::string sortida;
        ASSERT_EQ(executar(c.dir, MORVASK_PLOT_BIN " --out mapes " + c.arguments, "", &sortida, nullptr), 0);
        EXPECT_EQ(sortida.substr(sortida.rfind('\n', sortida.size() - 2) + 1), "morvask-plot: " + c.darrera + "\n");
        char png[32];
        std::snprintf(png, sizeof png, "mapes/frame%04d.png", c.t - 1);
        EXPECT_TRUE(titolde(c.dir, png, c.t, c.titol)) << c.titol;
        std::string fisic;
        executar(c.dir, MORVASK_EINES_DIR "/morvask-temps --physical .", "", &fisic, nullptr);
        EXPECT_EQ(fisic, c.darrera.substr(0, c.darrera.find(';')) + "\n");
        std::string html = llegirfitxer(c.dir + "/mapes/index.html");
        EXPECT_NE(html.find("<option value=\"" + std::to_string(c.t == 30 ? 1 : c.t - 1) + "\">"), std::string::npos);
    }
    // The analysis of the run that blew up: no colour covers more than 40 %
    // of the map (one covered 84 % on a scale over every level).
    EXPECT_LT(colormesgran(esclat, "mapes/frame0000.png"), 0.40);
    // A physical level titled as ever, with no third line.
    EXPECT_TRUE(titolde(fora, "mapes/frame0001.png", 2, dalt + "time level 2 of 4, +00:30"));

    NECESSITA("chromium", "chromium");
    const char* script =
        "const q = document.getElementById('quin'), l = document.getElementById('llisca');"
        " const r = [q.textContent, q.className, document.getElementById('nofisic').hidden];"
        " l.value = 1; l.dispatchEvent(new Event('input'));"
        " r.push(q.textContent, q.className, document.getElementById('nofisic').textContent);"
        " document.body.setAttribute('data-prova', r.join('|'));";
    EXPECT_EQ(provapagina(esclat + "/mapes", "index.html", script),
              "time level 1 of 30, +0 h||false|time level 30 of 30, +29 h, not physical: the solve did not "
              "converge|nofisic|Time level 30 of 30 is not physical: the solve did not converge. Such frames are "
              "marked on the slider and each is drawn on its own colour scale.");
}

}  // namespace
