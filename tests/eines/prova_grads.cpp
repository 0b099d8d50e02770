// GrADS reads what the run writes: the real display tool opens the patched
// descriptor of a real run and shows, at chosen points and time levels, the
// values the run meant to write, worked out here from the input.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

std::string punt(int t, double lon, double lat) {
    std::ostringstream s;
    s << t << " " << lon << " " << lat << " ";
    return s.str();
}

std::string valor(int t, double lon, double lat, const std::string& v) {
    std::ostringstream s;
    s << "SONDA VAL " << t << " " << lon << " " << lat << " " << v;
    return s.str();
}

std::string metres(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

TEST(Grads, ObreLaSortidaDUnaRunIMostraElRegistreInicial) {
    NECESSITA("grads", "grads");
    // The example analysis with fractions of a metre, which the run
    // truncates, and one upward spike, which the run removes.
    AnalisiText m = llegirmalla(llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    for (double& v : m.z) v += 0.7;
    m.at(25, 41) = m.at(25, 40) + 1500;  // 10E 60N
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", textde(m));
    ASSERT_EQ(executamorvask(dir, "1\n10\n1\ns\nn\n"), 0);

    std::vector<double> r0 = registreinicial(m);
    struct {
        int i, j;
    } punts[] = {{1, 1}, {17, 33}, {25, 41}, {37, 73}, {10, 52}, {30, 7}};
    std::string demanats;
    std::vector<std::string> esperats;
    for (auto p : punts) {
        double lon = m.lon0 + (p.j - 1) * m.dlon, lat = m.lat0 + (p.i - 1) * m.dlat;
        demanats += punt(1, lon, lat);
        esperats.push_back(valor(1, lon, lat, metres(r0[(p.i - 1) * m.cols + (p.j - 1)])));
    }
    EXPECT_EQ(r0[24 * 73 + 40], std::trunc(m.at(25, 40)));  // the fixture does hold a spike
    demanats += punt(10, -10, 40) + punt(11, -10, 40);

    std::vector<std::string> l = sondagrads(dir, demanats);
    ASSERT_GE(l.size(), 4u) << "GrADS printed no probe lines";
    EXPECT_EQ(l[0], "SONDA OPEN Data file morvask.dat is open as file 1");
    // The grid of the input; the time axis always declares 900 times.
    EXPECT_EQ(l[1], "SONDA GRID 73 37 900");
    EXPECT_NE(l[2].find("Lon = -90 to 90"), std::string::npos) << l[2];
    EXPECT_NE(l[3].find("Lat = 0 to 90"), std::string::npos) << l[3];
    ASSERT_EQ(l.size(), 4 + esperats.size() + 3);
    for (size_t k = 0; k < esperats.size(); k++) EXPECT_EQ(l[4 + k], esperats[k]);
    // The last record is there, the one after it is not.
    std::string ultim = l[4 + esperats.size()];
    ASSERT_EQ(ultim.rfind("SONDA VAL 10 -10 40 ", 0), 0u) << ultim;
    double v = std::stod(ultim.substr(20));
    EXPECT_EQ(v, std::trunc(v));
    EXPECT_NEAR(v, r0[16 * 73 + 32], 300);
    EXPECT_EQ(l[5 + esperats.size()], valor(11, -10, 40, "IOERROR"));
    EXPECT_EQ(l.back(), "SONDA END");
}

TEST(Grads, MostraCadaNivellDeTempsAlSeuLloc) {
    NECESSITA("grads", "grads");
    // A flow along the parallels on both hemispheres, with no smoothing:
    // nothing is advected, so the only change is the steady lowering by
    // 0.0006 m/s that the run applies with data of both hemispheres, 2.16 m
    // per hour, on every row but the middle one. Each time level then has
    // its own known heights.
    AnalisiText m{20, 32, -20, 2.5, -38.5, 2.5, {}};
    for (int i = 1; i <= m.files; i++)
        for (int j = 1; j <= m.cols; j++) m.z.push_back(5800.7 - 3 * std::fabs(m.lat0 + (i - 1) * m.dlat));
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", textde(m));
    ASSERT_EQ(executamorvask(dir, "3\n5\n1\nn\nn\nn\nn\n"), 0);  // 60 min, 5 levels, both, no filter

    std::string demanats;
    std::vector<std::string> esperats;
    for (int t = 1; t <= 5; t++)
        for (int i : {1, 2, 11, 16, 17, 32}) {
            double lat = m.lat0 + (i - 1) * m.dlat, lon = m.lon0 + ((t + i) % m.cols) * m.dlon;
            double z = i == m.files / 2 ? m.at(i, 1) : m.at(i, 1) - (t - 1) * 2.16;
            double fraccio = z - std::floor(z);
            ASSERT_GT(std::min(fraccio, 1 - fraccio), 0.02) << "fixture too close to a whole metre";
            demanats += punt(t, lon, lat);
            esperats.push_back(valor(t, lon, lat, metres(std::trunc(z))));
        }
    demanats += punt(6, 0, 0);
    std::vector<std::string> l = sondagrads(dir, demanats);
    ASSERT_EQ(l.size(), 4 + esperats.size() + 2);
    EXPECT_EQ(l[1], "SONDA GRID 20 32 900");
    EXPECT_NE(l[3].find("Lat = -38.5 to 39"), std::string::npos) << l[3];
    for (size_t k = 0; k < esperats.size(); k++) EXPECT_EQ(l[4 + k], esperats[k]);
    EXPECT_EQ(l[4 + esperats.size()], valor(6, 0, 0, "IOERROR"));
}

// The descriptor that morvask-plot writes beside the run's: as many times
// as records, also past the 900 of the run's descriptor, from the recorded
// start and one time step apart, each time with its own record.
TEST(Grads, DescriptorAmbElTempsReal) {
    NECESSITA("grads", "grads");
    std::string dir = directoritemporal(), errors;
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "2\n905\ns\n1\ns\nn\n"), 0);  // 30 minutes
    escriurefitxer(dir + "/morvask.run", "dtmin = 30\ninici = 2020-06-13T12:00Z\nregistres = 905\nfinal = complet\n");
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --descriptor", "", nullptr, &errors), 0) << errors;
    escriurefitxer(dir + "/temps.gs",
                   "function main(args)\n"
                   "  'open morvask-temps.ctl'\n"
                   "  'q file'\n"
                   "  l = sublin(result, 5)\n"
                   "  say 'TEMPS FILE 'subwrd(l, 12)\n"
                   "  t = 1\n"
                   "  while (t <= 905)\n"
                   "    'set t 't\n"
                   "    'q time'\n"
                   "    say 'TEMPS TIME 't' 'subwrd(result, 3)\n"
                   "    'set lon -10'\n"
                   "    'set lat 40'\n"
                   "    'd z'\n"
                   "    l = sublin(result, 1)\n"
                   "    say 'TEMPS VAL 't' 'subwrd(l, 4)\n"
                   "    if (t = 2); t = 904; else; t = t + 1; endif\n"
                   "  endwhile\n"
                   "  'quit'\n");
    std::string sortida;
    executar(dir, "grads -blxc 'run temps.gs'", "", &sortida, nullptr);
    std::vector<std::string> l;
    std::istringstream s(sortida);
    for (std::string linia; std::getline(s, linia);)
        if (linia.rfind("TEMPS ", 0) == 0) l.push_back(linia);
    std::vector<float> dades = floatsde(llegirfitxer(dir + "/morvask.dat"));
    ASSERT_EQ(dades.size(), 905u * 37 * 73);
    auto valor = [&](int t) {  // -10E 40N: row 17, column 33
        std::ostringstream v;
        v << dades[(t - 1) * 37 * 73 + 16 * 73 + 32];
        return v.str();
    };
    // (GrADS scripts take no call inside a call's arguments.)
    // 904 steps of 30 minutes after 12Z on 13 June: 18 days and 20 hours.
    std::vector<std::string> esperat = {"TEMPS FILE 905",
                                        "TEMPS TIME 1 12Z13JUN2020",
                                        "TEMPS VAL 1 " + valor(1),
                                        "TEMPS TIME 2 12:30Z13JUN2020",
                                        "TEMPS VAL 2 " + valor(2),
                                        "TEMPS TIME 904 07:30Z02JUL2020",
                                        "TEMPS VAL 904 " + valor(904),
                                        "TEMPS TIME 905 08Z02JUL2020",
                                        "TEMPS VAL 905 " + valor(905)};
    EXPECT_EQ(l, esperat) << sortida;
    EXPECT_NE(valor(905), valor(1));
}

}  // namespace

namespace {

// morvask-plot.gs run by hand, as a user who found it would: without the
// arguments that morvask-plot gives, it says how it is run.
TEST(Grads, ElGuioDelsMapesDiuComSUsa) {
    NECESSITA("grads", "grads");
    std::string dir = directoritemporal(), eines = std::string(EINES_PROVES_DIR) + "/../../tools";
    for (const char* f : {"morvask-plot.gs", "morvask.gsf"})
        escriurefitxer(dir + "/" + f, llegirfitxer(eines + "/" + f));
    for (const char* args : {"", " mapa", " mapes frames 1"}) {
        std::string sortida;
        executar(dir, "grads -blxc 'run morvask-plot.gs" + std::string(args) + "'", "", &sortida, nullptr);
        EXPECT_NE(sortida.find("Usage: run morvask-plot.gs escala N"), std::string::npos) << args << ": " << sortida;
        EXPECT_EQ(sortida.find("unknown mode"), std::string::npos) << args;
    }
}

}  // namespace
