// morvask-diag and its library: diagnostics.csv against a computation of
// its own in NumPy, a run that blows up, numbers that are not finite, a
// grid from north to south, the refusals that leave the folder as it was,
// and the curves on the run's page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ajuda.h"
#include "eines/eines.h"
#include "io/dades.h"
#include "tools/diagnosi/taula.h"

using namespace morvask::proves;

namespace {

const std::string DIAG = std::string(MORVASK_EINES_DIR) + "/morvask-diag";
const std::string PYTHON = "/usr/bin/python3";

// The lines of `text` (after `salta` of them), each split at `separador`;
// an empty last field counts.
std::vector<std::vector<std::string>> taula(const std::string& text, char separador, int salta = 0) {
    std::vector<std::vector<std::string>> t;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) {
        if (salta-- > 0) continue;
        std::vector<std::string> c;
        size_t p = 0;
        for (size_t q; (q = l.find(separador, p)) != std::string::npos; p = q + 1) c.push_back(l.substr(p, q - p));
        c.push_back(l.substr(p));
        t.push_back(c);
    }
    return t;
}

// A run of the example in a folder of its own with these answers, dated
// by a morvask.inici when `inici` is given.
std::string executa(const std::string& respostes, const std::string& inici = "", int* estat = nullptr) {
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", exemple("morvask.txt"));
    if (!inici.empty()) escriurefitxer(dir + "/morvask.inici", "inici = " + inici + "\n");
    int e = executamorvask(dir, respostes);
    if (estat) *estat = e;
    return dir;
}

bool aprop(double a, double b, double relatiu) { return std::fabs(a - b) <= relatiu * std::fabs(b); }

TEST(Diagnosi, CoincideixAmbNumPy) {
    NECESSITA(PYTHON, "python3-numpy");
    struct {
        const char *nom, *respostes, *inici;
    } casos[] = {
        {"15 minutes with the smoothing", "1\n40\n1\ns\nn\n", ""},
        {"30 minutes, twice the rotation, no smoothing, dated", "2\n6\n4\ns\ns\n", "2020-06-13T12:00Z"},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string dir = executa(c.respostes, c.inici), sortida, errors, numpy;
        ASSERT_EQ(executar(dir, DIAG + " .", "", &sortida, &errors), 0) << errors;
        ASSERT_EQ(executar(dir, PYTHON + " " + EINES_PROVES_DIR + "/diagnosi.py .", "", &numpy, &errors), 0) << errors;
        std::string text = llegirfitxer(dir + "/diagnostics.csv");
        EXPECT_EQ(text.substr(0, text.find('\n')), morvask::eines::CAPCALERACSV);
        auto csv = taula(text, ',', 1), py = taula(numpy, ' ');
        auto lib = morvask::eines::diagnostica(morvask::eines::llegirnivells(dir));
        ASSERT_EQ(csv.size(), py.size());
        ASSERT_EQ(lib.size(), py.size());
        ASSERT_GT(py.size(), 5u);
        for (size_t k = 0; k < py.size(); k++) {
            SCOPED_TRACE("level " + std::to_string(k + 1));
            const auto &f = csv[k], &p = py[k];
            ASSERT_EQ(f.size(), 11u);
            ASSERT_EQ(p.size(), 11u);
            EXPECT_EQ(f[0], p[0]);
            EXPECT_EQ(f[1], p[1]);
            EXPECT_EQ(f[2], p[2] == "-" ? "" : p[2]);
            for (int h : {3, 4, 5}) EXPECT_NEAR(std::stod(f[h]), std::stod(p[h]), 0.01) << h;
            // The library's own numbers, before they are rounded for the file.
            const auto& d = lib[k];
            EXPECT_TRUE(k ? aprop(d.canvi, std::stod(p[6]), 1e-9) : d.canvi == 0) << d.canvi << " " << p[6];
            EXPECT_TRUE(aprop(d.energia, std::stod(p[7]), 1e-9)) << d.energia << " " << p[7];
            EXPECT_TRUE(aprop(d.enstrofia, std::stod(p[8]), 1e-9)) << d.enstrofia << " " << p[8];
            EXPECT_TRUE(aprop(d.ventmaxim, std::stod(p[9]), 1e-9)) << d.ventmaxim << " " << p[9];
            for (int x : {6, 7, 8, 9}) EXPECT_TRUE(aprop(std::stod(f[x]), std::stod(p[x]), 1e-5)) << f[x] << " " << x;
            EXPECT_EQ(f[10], p[10]);
        }
    }
}

TEST(Diagnosi, UnaRunQueEsclataAcabaNoFisica) {
    int estat;
    std::string dir = executa("3\n400\ns\n1\ns\ns\n", "", &estat), sortida, errors;
    ASSERT_EQ(estat, 2);
    ASSERT_EQ(executar(dir, DIAG + " .", "", &sortida, &errors), 0) << errors;
    EXPECT_EQ(sortida, "morvask-diag: ./diagnostics.csv: 30 time levels, 1 of them not physical\n");
    EXPECT_NE(errors.find("morvask-diag: warning: the run did not finish (final = noconvergeix)"), std::string::npos)
        << errors;
    auto csv = taula(llegirfitxer(dir + "/diagnostics.csv"), ',', 1);
    ASSERT_EQ(csv.size(), 30u);
    for (size_t k = 0; k < csv.size(); k++) EXPECT_EQ(csv[k][10], k == 29 ? "0" : "1") << k + 1;
    // Its numbers are still there, finite and far out.
    EXPECT_EQ(csv[29][1], "1740");
    EXPECT_LT(std::stod(csv[29][4]), 0);
    EXPECT_GT(std::stod(csv[29][7]), 100 * std::stod(csv[0][7]));
}

// A descriptor of the grid alone, which is all the reader takes from it.
std::string descriptor(int cols, double lon1, double dlon, int files, double lat1, double dlat) {
    char b[256];
    std::snprintf(b, sizeof b,
                  "DSET ^morvask.dat\nXDEF %d LINEAR %g %g\nYDEF %d LINEAR %g %g\nTDEF 1 LINEAR 00Z01jan2020 15mn\n",
                  cols, lon1, dlon, files, lat1, dlat);
    return b;
}

std::string bytes(const std::vector<float>& z) {
    std::string s(z.size() * 4, '\0');
    for (size_t k = 0; k < z.size(); k++) morvask::io::bytesfloat(z[k], reinterpret_cast<unsigned char*>(&s[4 * k]));
    return s;
}

TEST(Diagnosi, NombresNoFinitsQuedenBuits) {
    // 6 x 5 points from 20N every 10 degrees: a smooth field, then one
    // value changed per level. Which of mean, min, max, rms change, energy,
    // enstrophy and wind are written (x) or empty (-), and `physical`.
    const float NaN = std::nanf(""), INF = HUGE_VALF;
    struct {
        const char* nom;
        int fila, columna;
        float valor;
        const char *escrits, *fisic;
    } casos[] = {
        {"the analysis", 1, 1, 5500, "xxxxxxx", "1"},
        {"NaN at a corner, which no wind takes", 1, 1, NaN, "----xxx", "0"},
        {"infinite inside", 3, 3, INF, "-x-----", "0"},
        {"minus infinity on an edge", 6, 3, -INF, "--x----", "0"},
        {"finite and out of the band", 3, 3, 8000, "xxxxxxx", "0"},
    };
    const int cols = 5, files = 6;
    std::vector<float> z;
    for (auto& c : casos)
        for (int j = 1; j <= files; j++)
            for (int i = 1; i <= cols; i++)
                z.push_back(j == c.fila && i == c.columna ? c.valor : 5800 - 40.0f * j + 7.0f * i * j);
    std::string dir = directoritemporal(), sortida, errors;
    escriurefitxer(dir + "/morvask.ctl", descriptor(cols, 0, 10, files, 20, 10));
    escriurefitxer(dir + "/morvask.dat", bytes(z));
    ASSERT_EQ(executar(dir, DIAG + " .", "", &sortida, &errors), 0) << errors;
    std::string text = llegirfitxer(dir + "/diagnostics.csv");
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    auto csv = taula(text, ',', 1);
    ASSERT_EQ(csv.size(), std::size(casos));
    for (size_t k = 0; k < csv.size(); k++) {
        SCOPED_TRACE(casos[k].nom);
        std::string escrits;
        for (int x = 3; x <= 9; x++) escrits += csv[k][x].empty() ? '-' : 'x';
        EXPECT_EQ(escrits, casos[k].escrits) << text;
        EXPECT_EQ(csv[k][10], casos[k].fisic);
        // No start: no date; 15 minutes a level without morvask.run.
        EXPECT_EQ(csv[k][2], "");
        EXPECT_EQ(csv[k][1], std::to_string(15 * k));
    }

    // A grid within the equatorial band has no wind to speak of.
    escriurefitxer(dir + "/morvask.ctl", descriptor(cols, 0, 10, 3, -10, 10));
    escriurefitxer(dir + "/morvask.dat", bytes(std::vector<float>(z.begin(), z.begin() + 3 * cols)));
    ASSERT_EQ(executar(dir, DIAG + " .", "", &sortida, &errors), 0) << errors;
    csv = taula(llegirfitxer(dir + "/diagnostics.csv"), ',', 1);
    ASSERT_EQ(csv.size(), 1u);
    ASSERT_EQ(csv[0].size(), 11u);
    std::string escrits;
    for (int x = 3; x <= 9; x++) escrits += csv[0][x].empty() ? '-' : 'x';
    EXPECT_EQ(escrits, "xxxx---");
    EXPECT_EQ(csv[0][10], "1");
}

TEST(Diagnosi, DeNordASudDonaElMateix) {
    // The example's run, and the same records with their rows the other
    // way round under a descriptor that runs from north to south.
    std::string dir = executa("2\n4\n1\ns\ns\n"), inversa = directoritemporal();
    std::vector<float> z = floatsde(llegirfitxer(dir + "/morvask.dat")), w;
    const int cols = 73, files = 37;
    for (size_t r = 0; r < z.size() / (cols * files); r++)
        for (int j = files; j >= 1; j--)
            for (int i = 1; i <= cols; i++) w.push_back(z[r * cols * files + (j - 1) * cols + (i - 1)]);
    escriurefitxer(inversa + "/morvask.ctl", descriptor(cols, -90, 2.5, files, 90, -2.5));
    escriurefitxer(inversa + "/morvask.dat", bytes(w));
    escriurefitxer(inversa + "/morvask.run", llegirfitxer(dir + "/morvask.run"));
    auto a = morvask::eines::diagnostica(morvask::eines::llegirnivells(dir));
    auto b = morvask::eines::diagnostica(morvask::eines::llegirnivells(inversa));
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (size_t k = 0; k < a.size(); k++) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(aprop(b[k].mitjana, a[k].mitjana, 1e-12));
        EXPECT_EQ(b[k].minim, a[k].minim);
        EXPECT_EQ(b[k].maxim, a[k].maxim);
        for (auto camp : {&morvask::eines::Diagnosi::energia, &morvask::eines::Diagnosi::enstrofia,
                          &morvask::eines::Diagnosi::ventmaxim})
            EXPECT_TRUE(aprop(b[k].*camp, a[k].*camp, 1e-12)) << b[k].*camp << " " << a[k].*camp;
    }
}

TEST(Diagnosi, LesRefusesDeixenLaCarpetaIgual) {
    std::string run = executa("1\n3\n1\ns\nn\n");
    struct {
        const char* nom;
        const char* preparacio;  // shell commands in the copy of the run
        std::string missatge;    // after "morvask-diag: "; @ the folder
    } casos[] = {
        {"no run", "rm morvask.*", "no morvask.ctl in @"},
        {"no data", "rm morvask.dat", "no morvask.dat in @: has the program run there?"},
        {"no record", ": >morvask.dat", "@/morvask.dat is empty"},
        {"a record cut short", "truncate -s -2 morvask.dat",
         "@/morvask.dat holds 32410 bytes, not a whole number of 37 x 73 records"},
        {"a descriptor without a grid", "sed -i '/DEF/d' morvask.ctl", "@/morvask.ctl has no XDEF and YDEF lines"},
        {"the table's name a link to the data", "rm diagnostics.csv && ln morvask.dat diagnostics.csv",
         "@/diagnostics.csv is @/morvask.dat under another name: not writing over it"},
        {"a folder in the table's place", "rm diagnostics.csv && mkdir diagnostics.csv",
         "cannot write @/diagnostics.csv"},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string fora = directoritemporal(), dir = directoritemporal() + "/run", errors;
        ASSERT_EQ(executar(fora,
                           "(cp -r " + run + " " + dir + " && cd " + dir + " && echo old >diagnostics.csv && " +
                               c.preparacio + ")",
                           "", nullptr, &errors),
                  0)
            << errors;
        Arbre abans = fotografiar(dir);
        EXPECT_EQ(executar(fora, DIAG + " " + dir, "", nullptr, &errors), 1);
        std::string missatge = c.missatge;
        for (size_t k = missatge.find('@'); k != std::string::npos; k = missatge.find('@', k + dir.size()))
            missatge.replace(k, 1, dir);
        EXPECT_EQ(errors.rfind("morvask-diag: " + missatge, 0), 0u) << errors;
        EXPECT_EQ(fotografiar(dir), abans);
    }
    // A folder that is not there is not made.
    std::string errors, cap = directoritemporal() + "/cap";
    EXPECT_EQ(executar(directoritemporal(), DIAG + " " + cap, "", nullptr, &errors), 1);
    EXPECT_EQ(access(cap.c_str(), F_OK), -1);
}

TEST(Diagnosi, PaginaDeLaRunAmbLesCorbes) {
    NECESSITA("grads", "grads");
    NECESSITA("chromium", "chromium");
    std::string dir = executa("3\n400\ns\n1\ns\ns\n"), errors;
    ASSERT_EQ(executar(dir, DIAG + " .", "", nullptr, &errors), 0) << errors;
    // Two maps are enough: the curves are of every level.
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --levels 1-2 --jobs 2", "", nullptr, &errors), 0) << errors;
    std::string plana = dir + "/plots/latlon";
    EXPECT_NE(llegirfitxer(plana + "/index.html").find("<a href=\"../../diagnostics.csv\">"), std::string::npos);
    // Three charts, each a line through the 29 physical levels.
    const char* script =
        "const s = [...document.querySelectorAll('#corbes svg')];"
        " const punts = s.map((g) => [...g.querySelectorAll('polyline')].map((p) => p.getAttribute('points')"
        ".split(' ').length).join('+'));"
        " document.body.setAttribute('data-prova', s.length + '|' + punts.join(',') + '|' +"
        " document.getElementById('diagfora').textContent);";
    EXPECT_EQ(provapagina(plana, "index.html", script),
              "3|29,29,29|1 of the 30 time levels is not physical (a height not finite or outside 3000 to 7500 m), "
              "left out of the curves.");
    // A table older than the data is not linked.
    ASSERT_EQ(executar(dir, "touch -d 2000-01-01 diagnostics.csv", "", nullptr, &errors), 0);
    ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --levels 1-1", "", nullptr, &errors), 0) << errors;
    EXPECT_EQ(llegirfitxer(plana + "/index.html").find("diagnostics.csv\">"), std::string::npos);
}

}  // namespace
