// morvask-plot: one map per record that morvask.dat really holds.
#include <gtest/gtest.h>

#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

namespace {

// Width and height from the IHDR chunk of a PNG file.
std::pair<int, int> midapng(const std::string& cami) {
    std::string b = llegirfitxer(cami);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t k) {
        return (static_cast<unsigned char>(b[k]) << 24) | (static_cast<unsigned char>(b[k + 1]) << 16) |
               (static_cast<unsigned char>(b[k + 2]) << 8) | static_cast<unsigned char>(b[k + 3]);
    };
    return {be(16), be(20)};
}

bool existeix(const std::string& cami) { return !llegirfitxer(cami).empty(); }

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
    ASSERT_TRUE(existeix(dir + "/mapes/frame0003.png"));
    // A shorter run into the same folder leaves no map of the longer one.
    executamorvask(dir, "2\n3\n1\ns\nn\n");
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --out mapes", "", &sortida, nullptr), 0);
    EXPECT_NE(sortida.find("3 maps"), std::string::npos) << sortida;
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --dt 30 --proj nps --out polar", "", nullptr, nullptr), 0);
    std::vector<std::string> pngs;
    for (int t = 0; t < 3; t++) pngs.push_back(dir + "/mapes/frame000" + std::to_string(t) + ".png");
    pngs.push_back(dir + "/polar/frame0002.png");
    for (const std::string& png : pngs) {
        EXPECT_EQ(midapng(png), std::make_pair(1200, 900)) << png;
        // The middle of the map is shaded, not white paper.
        std::string estat;
        ASSERT_EQ(executar(dir, "convert " + png + " -crop 600x400+300+200 -format '%[fx:mean] %k' info:", "",
                           &estat, nullptr), 0);
        std::istringstream s(estat);
        double mitjana;
        int colors;
        ASSERT_TRUE(s >> mitjana >> colors) << estat;
        EXPECT_LT(mitjana, 0.85) << png;
        EXPECT_GE(colors, 8) << png;
    }
    EXPECT_FALSE(existeix(dir + "/mapes/frame0003.png"));
    std::string fotogrames;
    ASSERT_EQ(executar(dir, "identify -format '%n ' mapes/morvask.gif", "", &fotogrames, nullptr), 0);
    EXPECT_EQ(std::stoi(fotogrames), 3);
}

TEST(Plot, ErrorsClars) {
    std::string dir = executaexample(3);
    std::string truncat = directoritemporal();
    escriurefitxer(truncat + "/morvask.ctl", llegirfitxer(dir + "/morvask.ctl"));
    escriurefitxer(truncat + "/morvask.dat", llegirfitxer(dir + "/morvask.dat").substr(0, 1000));
    std::string buit = directoritemporal();
    escriurefitxer(buit + "/morvask.ctl", llegirfitxer(dir + "/morvask.ctl"));
    struct {
        std::string arguments, missatge;
    } casos[] = {
        {"--dir " + buit, "no morvask.dat in"},
        {"--dir " + truncat, "not a whole number of 37 x 73 records"},
        {"--dir /nonexistent", "no morvask.ctl in /nonexistent"},
        {"--dt quinze", "--dt needs a positive number"},
        {"--dt", "--dt needs a value"},
        {"--colour", "unknown argument '--colour'"},
        {"--proj mercator", "--proj is latlon or nps, not 'mercator'"},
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

}  // namespace
