// morvask-experiment: the scores on fields worked out by hand, the answers
// that a member's settings give against the same answers typed, the
// experiment end to end with its report opened in a browser, and the job
// file run by GNU parallel and collected.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"
#include "tools/experiment/experiment.h"

namespace experiment = morvask::experiment;

using namespace morvask::proves;

namespace {

using experiment::Camp;
using experiment::Puntuacio;

const std::string EINA = MORVASK_EXPERIMENT_BIN;

// A grid of `files` x `cols` with the given rows of heights.
Camp camp(float lat1, float dlat, std::vector<std::vector<double>> z) {
    Camp c;
    c.malla.files = static_cast<int>(z.size());
    c.malla.cols = static_cast<int>(z[0].size());
    c.malla.hdr.lon1 = 0;
    c.malla.hdr.dlon = 10;
    c.malla.hdr.lat1 = lat1;
    c.malla.hdr.dlat = dlat;
    for (auto& fila : z) c.z.insert(c.z.end(), fila.begin(), fila.end());
    return c;
}

// CSV lines, by member and lead: the four score fields as text.
std::map<std::string, std::vector<std::string>> llegircsv(const std::string& text) {
    std::map<std::string, std::vector<std::string>> m;
    std::istringstream s(text);
    std::string l;
    std::getline(s, l);
    while (std::getline(s, l)) {
        std::vector<std::string> c;
        std::string camp_;
        std::istringstream ls(l);
        while (std::getline(ls, camp_, ',')) c.push_back(camp_);
        if (l.back() == ',') c.push_back("");
        m[c[0] + "@" + c[1]] = std::vector<std::string>(c.begin() + 2, c.end());
    }
    return m;
}

TEST(Experiment, PuntuacionsCalculadesAMa) {
    // Rows at 60S, 0, 60N and 120 (a neighbour only): interior weights 1
    // and 0.5; the interior points are (2,2) and (3,2).
    Camp a0 = camp(-60, 60, {{5000, 5000, 5000}, {5000, 5000, 5000}, {5000, 5000, 5000}, {5000, 5000, 5000}});
    Camp v = camp(-60, 60, {{5000, 5000, 5000}, {5000, 5010, 5020}, {5000, 5030, 5060}, {5000, 5000, 5000}});
    Camp f = camp(-60, 60, {{5000, 5000, 5000}, {5000, 5020, 5020}, {5000, 5000, 5060}, {5000, 5000, 5000}});
    // Errors 10 (weight 1) and -30 (weight 0.5). S1: at (2,2) dx 20|20,
    // dy 0|30; at (3,2) dx 60|60, dy -20|-10: 100 (30 + 0.5 * 10) / (50 + 0.5 * 80).
    Puntuacio p = experiment::puntua(v, f.z, v.z, a0.z);
    EXPECT_NEAR(p.rmse, std::sqrt((100 + 0.5 * 900) / 1.5), 1e-9);
    EXPECT_NEAR(p.biaix, (10 - 0.5 * 30) / 1.5, 1e-9);
    EXPECT_NEAR(p.s1, 100 * 35.0 / 90, 1e-9);
    // Two points always correlate fully: changes 20, 0 against 10, 30.
    EXPECT_NEAR(p.correlacio, -1, 1e-12);

    // Rows at 120S (neighbour), 60S, 0, 60N, 120N: weights 0.5, 1, 0.5 on
    // column 2. Changes a = 4, 0, 2 and b = 0, 2, 4: weighted means 1.5
    // and 2, covariance -2, variances 5.5 and 4 (unweighted: -0.5).
    Camp b0 = camp(-120, 60, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Camp bv = camp(-120, 60, {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 4, 0}, {0, 0, 0}});
    Camp bf = camp(-120, 60, {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0}});
    p = experiment::puntua(bv, bf.z, bv.z, b0.z);
    EXPECT_NEAR(p.correlacio, -2 / std::sqrt(22.0), 1e-12);
    // Errors 4, -2, -2: sqrt((8 + 4 + 2) / 2) and (2 - 2 - 1) / 2.
    EXPECT_NEAR(p.rmse, std::sqrt(7.0), 1e-9);
    EXPECT_NEAR(p.biaix, -0.5, 1e-12);

    // The verifying field itself scores exactly 0 (and a correlation of
    // exactly 1); persistence has no change to correlate; a flat field no
    // gradient for S1.
    p = experiment::puntua(v, v.z, v.z, a0.z);
    EXPECT_EQ(p.rmse, 0);
    EXPECT_EQ(p.biaix, 0);
    EXPECT_EQ(p.s1, 0);
    EXPECT_EQ(p.correlacio, 1);
    p = experiment::puntua(v, a0.z, v.z, a0.z);
    EXPECT_TRUE(std::isnan(p.correlacio));
    EXPECT_NEAR(p.rmse, std::sqrt((100 + 0.5 * 900) / 1.5), 1e-9);
    p = experiment::puntua(a0, a0.z, a0.z, a0.z);
    EXPECT_TRUE(std::isnan(p.s1));
    EXPECT_EQ(p.rmse, 0);

    // Only the interior counts: a corner is in no score, an edge point only
    // in the gradients of its interior neighbour.
    Camp cantonada = v, vora = v;
    cantonada.z[0] += 500;
    vora.z[1] += 500;
    p = experiment::puntua(v, cantonada.z, v.z, a0.z);
    EXPECT_EQ(p.rmse, 0);
    EXPECT_EQ(p.s1, 0);
    p = experiment::puntua(v, vora.z, v.z, a0.z);
    EXPECT_EQ(p.rmse, 0);
    EXPECT_GT(p.s1, 0);

    // The CSV leaves an undefined score empty.
    EXPECT_EQ(experiment::numero(std::nan("")), "");
    EXPECT_EQ(experiment::numero(-0.0), "0");
    EXPECT_EQ(experiment::numero(-2 / std::sqrt(22.0)), "-0.4264014327");
}

TEST(Experiment, CampLlegitComElPrograma) {
    // A rise of more than 1000 m keeps the previous value, then every
    // height is truncated toward zero.
    Camp c = experiment::llegircamp("3 0 10 1 0 5\n5000.7 6200 -12.5\n", "f");
    EXPECT_EQ(c.z, (std::vector<double>{5000, 5000, -12}));
    for (const char* dolent : {"3 0 10 1 0 5\n1 2\n", "3 0 10\n", "3 0 10 1 0 5\n1 x 3\n", "0 0 10 1 0 5\n"})
        EXPECT_THROW(experiment::llegircamp(dolent, "f"), std::runtime_error) << dolent;
}

TEST(Experiment, ErrorsDelFitxer) {
    struct {
        std::string text, missatge;
    } casos[] = {
        {"member a: dt=60\n", "e.txt:0: no analysis = FILE line"},
        {"analysis = x.txt\n", "e.txt:0: no member lines"},
        {"analysis = x.txt\nmember a: dt=45\n", "e.txt:2: dt is 15, 30 or 60 minutes, not '45'"},
        {"analysis = x.txt\nmember a: rotation=3\n", "e.txt:2: rotation is 0.25, 0.5, 1, 2 or 4, not '3'"},
        {"analysis = x.txt\nmember a: levels=1\n", "e.txt:2: levels is a whole number of time levels from 2"},
        {"analysis = x.txt\nmember a: filter=yes\n", "e.txt:2: filter is on or off, not 'yes'"},
        {"analysis = x.txt\nmember a: sign=on\n", "e.txt:2: sign and equator apply to both hemispheres only"},
        {"analysis = x.txt\nmember a: colour=red\n", "e.txt:2: unknown setting 'colour'"},
        {"analysis = x.txt\nmember a:\nmember a:\n", "e.txt:3: a second member named 'a'"},
        {"analysis = x.txt\nmember persistence:\n", "e.txt:2: 'persistence' cannot name a member"},
        {"analysis = x.txt\nverify 1 day = y.txt\n", "e.txt:2: unknown key 'verify 1 day'"},
        {"analysis = x.txt\nverify 24 = y.txt\n", "e.txt:2: verify needs a lead in whole hours, such as 24h, not '24'"},
        {"analysis = x.txt\nverify 24x = y.txt\n",
         "e.txt:2: verify needs a lead in whole hours, such as 24h, not '24x'"},
        {"analysis = z.nc -o a.txt\n", "e.txt:1: '-o' is not for morvask-import here"},
        {"analysis = x.txt\nmember a dt=60\n", "e.txt:2: 'member' needs a colon"},
    };
    for (auto& c : casos) {
        try {
            experiment::llegirexperiment(c.text, "e.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.missatge, 0), 0u) << c.text << ": " << e.what();
        }
    }
    // The defaults line sets what the members leave out.
    auto e = experiment::llegirexperiment(
        "analysis = x.txt # not a comment\nverify 48h = b.txt\nverify 24h = a.txt --time 1\n"
        "defaults: dt=30 filter=off\nmember a: levels=9\nmember b: dt=15 hemispheres=both sign=on\n",
        "e.txt");
    ASSERT_EQ(e.membres.size(), 2u);
    EXPECT_EQ(experiment::textmembre(e.membres[0]), "dt=30 levels=9 rotation=1 hemispheres=one filter=off");
    EXPECT_EQ(experiment::textmembre(e.membres[1]),
              "dt=15 levels=25 rotation=1 hemispheres=both filter=off sign=on equator=off");
    ASSERT_EQ(e.verificacions.size(), 2u);
    EXPECT_EQ(e.verificacions[0].hores, 24);
    EXPECT_EQ(e.verificacions[0].entrada.opcions, (std::vector<std::string>{"--time", "1"}));
    EXPECT_EQ(e.analisi.opcions, (std::vector<std::string>{"#", "not", "a", "comment"}));
}

// Every setting, through the experiment, gives the run that the answers
// typed by hand give, byte for byte, and the settings that morvask.run
// records.
TEST(Experiment, RespostesIgualsQueTeclejades) {
    struct {
        std::string nom, ajust, teclejat, run;
    } casos[] = {
        {"dt15", "dt=15 levels=3", "1\n3\n1\ns\nn\n",
         "dtmin = 15\nnintervals = 3\nnf = 1\nbihemis = 0\nfiltrar = 1\ncanvisigne = 0\nequador = 0\n"},
        {"dt30", "dt=30 levels=3 rotation=0.5 filter=off", "2\n3\n2\ns\ns\n",
         "dtmin = 30\nnintervals = 3\nnf = 0.5\nbihemis = 0\nfiltrar = 0\n"},
        {"r025", "dt=60 levels=3 rotation=0.25", "3\n3\n3\ns\nn\n",
         "dtmin = 60\nnintervals = 3\nnf = 0.25\nbihemis = 0\nfiltrar = 1\n"},
        {"r2", "levels=3 rotation=2x", "3\n3\n4\ns\nn\n", "nf = 2\n"},
        {"r4", "levels=3 rotation=4", "3\n3\n5\ns\nn\n", "nf = 4\n"},
        {"dos", "levels=3 hemispheres=both", "3\n3\n1\nn\ns\nn\nn\n",
         "bihemis = 1\nfiltrar = 1\ncanvisigne = 0\nequador = 0\n"},
        {"dossigne", "levels=3 hemispheres=both filter=off sign=on equator=on", "3\n3\n1\nn\nn\ns\ns\n",
         "bihemis = 1\nfiltrar = 0\ncanvisigne = 1\nequador = 1\n"},
        {"dosequador", "levels=3 hemispheres=both sign=off equator=on", "3\n3\n1\nn\ns\nn\ns\n",
         "canvisigne = 0\nequador = 1\n"},
        {"llarg", "dt=15 levels=101", "1\n101\ns\n1\ns\nn\n", "nintervals = 101\n"},
    };
    std::string dir = directoritemporal(), fitxer = "analysis = morvask.txt\n";
    escriurefitxer(dir + "/morvask.txt", entrada(9, 12, -20, 5));
    for (auto& c : casos) fitxer += "member " + c.nom + ": " + c.ajust + "\n";
    escriurefitxer(dir + "/e.txt", fitxer);
    std::string errors;
    ASSERT_EQ(executar(dir, EINA + " e.txt -j 4 -o sortida", "", nullptr, &errors), 0) << errors;
    for (auto& c : casos) {
        std::string ma = directoritemporal(), membre = dir + "/sortida/membres/" + c.nom;
        escriurefitxer(ma + "/morvask.txt", entrada(9, 12, -20, 5));
        ASSERT_EQ(executamorvask(ma, c.teclejat), 0) << c.nom;
        EXPECT_EQ(llegirfitxer(membre + "/respostes.txt"), c.teclejat) << c.nom;
        std::string dades = llegirfitxer(ma + "/morvask.dat");
        EXPECT_FALSE(dades.empty()) << c.nom;
        EXPECT_TRUE(dades == llegirfitxer(membre + "/morvask.dat")) << c.nom;
        EXPECT_EQ(llegirfitxer(ma + "/morvask.run"), llegirfitxer(membre + "/morvask.run")) << c.nom;
        EXPECT_EQ(llegirfitxer(ma + "/morvask.ctl"), llegirfitxer(membre + "/morvask.ctl")) << c.nom;
        std::string run = llegirfitxer(membre + "/morvask.run");
        std::istringstream s(c.run);
        std::string l;
        while (std::getline(s, l)) EXPECT_NE(run.find("\n" + l + "\n"), std::string::npos) << c.nom << ": " << l;
    }
}

// Whether index.html, opened in headless Chromium, loaded every picture:
// a copy of the page with a check added reports the pictures it has, those
// that loaded and the rows of the score table.
std::string comprovapagina(const std::string& informe) {
    return provapagina(informe, "index.html",
                       "const im = [...document.images];"
                       " document.body.setAttribute('data-prova', 'IMATGES ' + im.length + ' CARREGADES ' +"
                       " im.filter(i => i.complete && i.naturalWidth > 0).length + ' FILES ' +"
                       " document.querySelectorAll('#puntuacions tr').length + ' ALTURA ' +"
                       " document.getElementById('puntuacions').offsetHeight);");
}

TEST(Experiment, TresMembresDeLExempleIElFull) {
    NECESSITA("grads", "grads");
    NECESSITA("gnuplot", "gnuplot-nox");
    NECESSITA("chromium", "chromium");
    NECESSITA("convert", "imagemagick");
    std::string dir = directoritemporal(), errors, sortida;
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    // The verifying field: the example with a wave added, and a tenth of a
    // metre and one spike that the reading takes away.
    AnalisiText ver = llegirmalla(llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    for (int i = 1; i <= ver.files; i++)
        for (int j = 1; j <= ver.cols; j++) ver.at(i, j) += 30 * std::sin(j / 5.0) * std::cos(i / 7.0) + 0.6;
    ver.at(20, 30) += 3000;
    executar(dir, "mkdir -p dades", "", nullptr, nullptr);
    escriurefitxer(dir + "/dades/dia2.txt", textde(ver));
    escriurefitxer(dir + "/dades/e.txt",
                   "title = Three members\nanalysis = ../morvask.txt\nverify 2h = dia2.txt\nverify 3h = dia2.txt\n"
                   "member control: dt=60 levels=4 rotation=1 hemispheres=one filter=on\n"
                   "member rapida:  dt=60 levels=4 rotation=2 hemispheres=one filter=on\n"
                   "member curt:    dt=30 levels=5 filter=off\n");
    ASSERT_EQ(executar(dir, EINA + " dades/e.txt -j 3", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("report 'dades/e/informe/index.html'"), std::string::npos) << sortida;
    std::string exp = dir + "/dades/e", informe = exp + "/informe";
    for (const char* f :
         {"index.html", "scores.csv", "scores.md", "mapes-2h.png", "mapes-final.png", "diferencies-2h.png",
          "puntuacio-rmse.png", "puntuacio-bias.png", "puntuacio-s1.png", "puntuacio-change_corr.png"})
        EXPECT_GT(llegirfitxer(informe + "/" + f).size(), 100u) << f;
    EXPECT_EQ(llegirfitxer(exp + "/scores.csv"), llegirfitxer(informe + "/scores.csv"));

    // The scores again from each member's own records and the verifying
    // field as the program would read it.
    Camp a = experiment::llegircamp(llegirfitxer(dir + "/morvask.txt"), "a");
    std::vector<double> v = registreinicial(ver);
    auto csv = llegircsv(llegirfitxer(exp + "/scores.csv"));
    EXPECT_EQ(llegirfitxer(exp + "/scores.csv").substr(0, 43), "member,lead_h,rmse_m,bias_m,s1,change_corr\n");
    EXPECT_EQ(csv.size(), 7u);  // curt ends at +2 h
    EXPECT_EQ(csv.count("curt@3"), 0u);
    for (std::string m : {"control", "rapida", "curt"}) {
        std::string dades = llegirfitxer(exp + "/membres/" + m + "/morvask.dat");
        int dt = m == "curt" ? 30 : 60;
        for (int h : {2, 3}) {
            std::vector<double> f = experiment::registre(dades, 37, 73, h * 60 / dt);
            if (f.empty()) continue;
            Puntuacio p = experiment::puntua(a, f, v, experiment::registre(dades, 37, 73, 0));
            const auto& fila = csv[m + "@" + std::to_string(h)];
            ASSERT_EQ(fila.size(), 4u) << m << h;
            double esperat[] = {p.rmse, p.biaix, p.s1, p.correlacio};
            for (int k = 0; k < 4; k++)
                EXPECT_NEAR(std::stod(fila[k]), esperat[k], 1e-8 * (1 + std::fabs(esperat[k]))) << m << h << k;
            EXPECT_GT(p.rmse, 1);
        }
    }
    const auto& pers = csv["persistence@3"];
    ASSERT_EQ(pers.size(), 4u);
    EXPECT_NEAR(std::stod(pers[0]), experiment::puntua(a, a.z, v, a.z).rmse, 1e-8);
    EXPECT_EQ(pers[3], "");

    std::string html = llegirfitxer(informe + "/index.html");
    for (const char* t :
         {"curt does not reach +3 h (it ends at +2 h)", "dt=30 levels=5 rotation=1 hemispheres=one filter=off",
          "<code>2 5 1 s s </code>", "Three members"})
        EXPECT_NE(html.find(t), std::string::npos) << t;
    // The page shows every picture and the table, and a missing picture
    // shows as such.
    std::string r = comprovapagina(informe);
    EXPECT_EQ(r.substr(0, r.rfind(' ')), "IMATGES 7 CARREGADES 7 FILES 8 ALTURA") << r;
    EXPECT_GT(std::atoi(r.substr(r.rfind(' ') + 1).c_str()), 100) << r;
    ASSERT_EQ(executar(informe,
                       "chromium --headless --no-sandbox --disable-gpu --window-size=1200,1600 "
                       "--virtual-time-budget=10000 --screenshot=" +
                           dir + "/pantalla.png index.html",
                       "", nullptr, nullptr),
              0);
    std::string mitjana;
    executar(dir, "convert pantalla.png -format '%[fx:mean] %w' info:", "", &mitjana, nullptr);
    std::istringstream ms(mitjana);
    double m;
    int amplada;
    ASSERT_TRUE(ms >> m >> amplada) << mitjana;
    EXPECT_EQ(amplada, 1200);
    EXPECT_LT(m, 0.99);  // text, tables and pictures, not a blank page
    std::remove((informe + "/mapes-final.png").c_str());
    EXPECT_EQ(comprovapagina(informe).substr(0, 24), "IMATGES 7 CARREGADES 6 F");

    // Each member's diagnostics.csv, a line a level, and their curves side
    // by side: three charts of a line per member, through every level.
    for (auto [membre, nivells] : {std::pair{"control", 4}, std::pair{"rapida", 4}, std::pair{"curt", 5}}) {
        std::string t = llegirfitxer(exp + "/membres/" + membre + "/diagnostics.csv");
        EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), nivells + 1) << membre;
    }
    EXPECT_EQ(provapagina(informe, "index.html",
                          "const s = [...document.querySelectorAll('#corbes svg')];"
                          " document.body.setAttribute('data-prova', s.map((g) => [...g.querySelectorAll('polyline')]"
                          ".map((p) => p.getAttribute('points').split(' ').length).join('+')).join(','));"),
              "4+4+5,4+4+5,4+4+5");
}

TEST(Experiment, ElsMembresEsReparteixenElsNuclis) {
    // Four members at once of a grid that takes threads (108 x 108 interior
    // points: five by default): each may take a quarter of the cores, as
    // morvask.run says; the member of a job file, run by itself, all. A
    // MORVASK_CORES that the program would not take is said by the tool,
    // and the shares hold.
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", entrada(110, 110, 10.0f, 0.5f));
    escriurefitxer(dir + "/e.txt",
                   "analysis = morvask.txt\ndefaults: dt=60 levels=2\nmember a: rotation=1\nmember b: rotation=2\n"
                   "member c: rotation=4\nmember d: rotation=0.5\n");
    cpu_set_t c;
    ASSERT_EQ(sched_getaffinity(0, sizeof c, &c), 0);
    const int nuclis = CPU_COUNT(&c);
    for (const char* entorn : {"-u MORVASK_CORES", "MORVASK_CORES=abc", "MORVASK_CORES=0", "MORVASK_CORES=2x"}) {
        SCOPED_TRACE(entorn);
        const bool dolent = entorn[0] != '-';
        const std::string avis = "morvask-experiment: warning: " + std::string(entorn) +
                                 " is not a whole number of at least 1; each member takes its share of the cores (";
        std::string errors;
        ASSERT_EQ(executar(dir, "env -u MORVASK_THREADS " + std::string(entorn) + " " + EINA + " e.txt -j 4", "",
                           nullptr, &errors),
                  0)
            << errors;
        EXPECT_EQ(errors.find(avis + std::to_string(std::max(1, nuclis / 4)) + ")\n") != std::string::npos, dolent)
            << errors;
        // (A build whose sweep has no vector path sweeps on one thread.)
        const bool fils = llegirfitxer(dir + "/e/membres/a/morvask.run").find("\ncami = avx") != std::string::npos;
        for (const char* m : {"a", "b", "c", "d"}) {
            std::string run = llegirfitxer(dir + "/e/membres/" + m + "/morvask.run");
            EXPECT_NE(run.find("\nfils = " + std::to_string(fils ? std::min(5, std::max(1, nuclis / 4)) : 1) + "\n"),
                      std::string::npos)
                << run;
            EXPECT_EQ(llegirfitxer(dir + "/e/membres/" + m + "/consola.txt").find("MORVASK_CORES"), std::string::npos);
        }
        ASSERT_EQ(executar(dir, "env -u MORVASK_THREADS " + std::string(entorn) + " " + EINA + " --member e/membres/a",
                           "", nullptr, &errors),
                  0)
            << errors;
        EXPECT_EQ(errors.find(avis + std::to_string(nuclis) + ")\n") != std::string::npos, dolent) << errors;
        EXPECT_NE(llegirfitxer(dir + "/e/membres/a/morvask.run")
                      .find("\nfils = " + std::to_string(fils ? std::min(5, nuclis) : 1) + "\n"),
                  std::string::npos);
        EXPECT_EQ(llegirfitxer(dir + "/e/membres/a/consola.txt").find("MORVASK_CORES"), std::string::npos);
    }
}

TEST(Experiment, FitxerDeFeinesAmbGnuParallelIRecollida) {
    NECESSITA("parallel", "parallel");
    // A grid 0.02 degrees apart: a smooth field converges, a checkerboard
    // of 1000 m does not.
    std::ostringstream llis, escacs;
    llis << "20\n0\n5\n15\n20\n0.02\n";
    escacs << "20\n0\n5\n15\n20\n0.02\n";
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 20; j++) {
            llis << 5500 + 2 * i + j << "\n";
            escacs << ((i + j) % 2 ? 6000 : 5000) << "\n";
        }
    std::string dir = directoritemporal(), errors, sortida;
    escriurefitxer(dir + "/morvask.txt", llis.str());
    escriurefitxer(dir + "/e.txt",
                   "analysis = morvask.txt\nverify 1h = morvask.txt\ndefaults: dt=60 levels=3\n"
                   "member bo: rotation=1\nmember trenca: dt=15 filter=off\nmember absent: rotation=4\n");
    ASSERT_EQ(executar(dir, EINA + " e.txt --prepare", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("parallel < 'e/feines.txt'"), std::string::npos) << sortida;
    // sbatch alone returns before the array has run.
    EXPECT_NE(sortida.find("sbatch --wait 'e/feines.slurm'"), std::string::npos) << sortida;
    EXPECT_FALSE(llegirfitxer(dir + "/e/membres/bo/morvask.txt").empty());
    EXPECT_TRUE(llegirfitxer(dir + "/e/membres/bo/morvask.dat").empty());  // nothing run yet
    std::string feines = llegirfitxer(dir + "/e/feines.txt");
    EXPECT_EQ(std::count(feines.begin(), feines.end(), '\n'), 3);
    escriurefitxer(dir + "/e/membres/trenca/morvask.txt", escacs.str());
    // The first two lines on the standard input of GNU parallel, from
    // another folder: the commands hold their own paths. One job fails.
    EXPECT_EQ(executar(directoritemporal(), "parallel --will-cite -j 2",
                       feines.substr(0, feines.find('\n', feines.find('\n') + 1) + 1), nullptr, &errors),
              1)
        << errors;
    ASSERT_EQ(executar(dir, EINA + " --collect e", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("bo           complete, 3 levels"), std::string::npos) << sortida;
    EXPECT_NE(sortida.find("trenca       did not converge, 1 levels"), std::string::npos) << sortida;
    EXPECT_NE(sortida.find("absent       missing (not run), 0 levels"), std::string::npos) << sortida;
    std::string html = llegirfitxer(dir + "/e/informe/index.html");
    EXPECT_NE(html.find("did not converge (exit 2)"), std::string::npos);
    EXPECT_NE(html.find("trenca does not reach +1 h (it ends at +0 h)"), std::string::npos);
    EXPECT_NE(html.find("absent does not reach +1 h (no records)"), std::string::npos);
    auto csv = llegircsv(llegirfitxer(dir + "/e/scores.csv"));
    EXPECT_EQ(csv.size(), 2u);  // bo and persistence
    EXPECT_EQ(csv["persistence@1"][0], "0");
    // The Slurm array runs a line of the same file for its task.
    ASSERT_EQ(executar(dir, "SLURM_ARRAY_TASK_ID=3 bash e/feines.slurm", "", nullptr, &errors), 0) << errors;
    ASSERT_EQ(executar(dir, EINA + " --collect e", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("absent       complete, 3 levels"), std::string::npos) << sortida;
    EXPECT_EQ(llegircsv(llegirfitxer(dir + "/e/scores.csv")).size(), 3u);
}

// A NetCDF analysis and verifying field go through morvask-import with the
// options after them, and the analysis time reaches every member's run.
TEST(Experiment, AnalisiNetCDF) {
    NECESSITA("ncgen", "netcdf-bin");
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)");
    std::string dir = directoritemporal(), errors, sortida, z;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < 6; i++)
            for (int j = 0; j < 8; j++) z += (z.empty() ? "" : ", ") + std::to_string(5500 + 20 * i + 3 * j + 7 * t);
    escriurefitxer(
        dir + "/f.cdl",
        "netcdf f {\ndimensions:\n time = 2 ;\n lat = 6 ;\n lon = 8 ;\nvariables:\n double time(time) ;\n"
        "  time:units = \"hours since 2000-01-01\" ;\n double lat(lat) ;\n  lat:units = \"degrees_north\" ;\n"
        " double lon(lon) ;\n  lon:units = \"degrees_east\" ;\n float z(time, lat, lon) ;\ndata:\n"
        " time = 0, 6 ;\n lat = 30, 35, 40, 45, 50, 55 ;\n lon = 0, 5, 10, 15, 20, 25, 30, 35 ;\n z = " +
            z + " ;\n}\n");
    ASSERT_EQ(executar(dir, "ncgen -o f.nc f.cdl", "", nullptr, &errors), 0) << errors;
    escriurefitxer(dir + "/e.txt",
                   "analysis = f.nc --units m\nverify 6h = f.nc --units m --time 1\n"
                   "member a: dt=60 levels=7\n");
    ASSERT_EQ(executar(dir, EINA + " e.txt", "", &sortida, &errors), 0) << errors;
    ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN + std::string(" --units m --time 1 -o directe.txt f.nc"), "", nullptr,
                       &errors),
              0)
        << errors;
    EXPECT_EQ(llegirfitxer(dir + "/e/entrades/verificacio-6h/morvask.txt"), llegirfitxer(dir + "/directe.txt"));
    EXPECT_NE(llegirfitxer(dir + "/e/membres/a/morvask.run").find("inici = 2000-01-01T00:00Z\n"), std::string::npos);
    EXPECT_EQ(llegircsv(llegirfitxer(dir + "/e/scores.csv")).count("a@6"), 1u);
    // A verifying field of another time than the analysis plus its lead.
    escriurefitxer(dir + "/e.txt",
                   "analysis = f.nc --units m\nverify 12h = f.nc --units m --time 1\nmember a: levels=3\n");
    ASSERT_EQ(executar(dir, EINA + " e.txt", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(
        errors.find("the verifying analysis at 12h is of 2000-01-01T06:00Z, the analysis + 12h is 2000-01-01T12:00Z"),
        std::string::npos)
        << errors;
}

TEST(Experiment, Preconfigurats) {
    std::string dir = directoritemporal(), errors, sortida;
    escriurefitxer(dir + "/a.txt", entrada(9, 12, 20, 5));
    ASSERT_EQ(executar(dir, EINA + " --preset rotation a.txt --verify 24h=b.txt --print", "", &sortida, &errors), 0)
        << errors;
    auto e = experiment::llegirexperiment(sortida, "rotation");
    ASSERT_EQ(e.membres.size(), 5u);
    std::string rotacions;
    for (auto& m : e.membres) rotacions += m.rotacio + " " + std::to_string(m.nivells) + ",";
    EXPECT_EQ(rotacions, "1 25,0.25 25,0.5 25,2 25,4 25,");
    EXPECT_EQ(e.verificacions[0].entrada.cami, dir + "/b.txt");
    // The options in any order: the analysis is the one argument that is
    // not an option, wherever it stands.
    std::string primer;
    ASSERT_EQ(executar(dir, EINA + " --preset filter a.txt --print", "", &primer, &errors), 0) << errors;
    for (const char* ordre : {"--preset filter --print a.txt", "--print --preset filter a.txt",
                              "a.txt --hours 24 --preset filter --print"}) {
        EXPECT_EQ(executar(dir, EINA + " " + ordre, "", &sortida, &errors), 0) << ordre << ": " << errors;
        EXPECT_EQ(sortida, primer) << ordre;
    }
    EXPECT_NE(primer.find("analysis = " + dir + "/a.txt\n"), std::string::npos) << primer;
    // Each time step reaches the same lead.
    ASSERT_EQ(executar(dir, EINA + " --preset timestep a.txt --hours 2 --set hemispheres=both --verify 2h=a.txt -j 3",
                       "", &sortida, &errors),
              0)
        << errors;
    for (auto& [m, dt, n] : {std::tuple<const char*, int, int>{"dt60", 60, 3}, {"dt30", 30, 5}, {"dt15", 15, 9}}) {
        std::string run = llegirfitxer(dir + "/timestep/membres/" + m + "/morvask.run");
        EXPECT_NE(run.find("dtmin = " + std::to_string(dt) + "\n"), std::string::npos) << m;
        EXPECT_NE(run.find("registres = " + std::to_string(n) + "\n"), std::string::npos) << m;
        EXPECT_NE(run.find("bihemis = 1\n"), std::string::npos) << m;
        EXPECT_EQ(llegircsv(llegirfitxer(dir + "/timestep/scores.csv")).count(std::string(m) + "@2"), 1u) << m;
    }
}

TEST(Experiment, ErrorsClars) {
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/a.txt", entrada(9, 12, 20, 5));
    escriurefitxer(dir + "/altra.txt", entrada(9, 13, 20, 5));
    escriurefitxer(dir + "/bo.txt", "analysis = a.txt\nmember a: levels=3\n");
    escriurefitxer(dir + "/malla.txt", "analysis = a.txt\nverify 1h = altra.txt\nmember a: levels=3\n");
    escriurefitxer(dir + "/opcions.txt", "analysis = a.txt --time 1\nmember a: levels=3\n");
    escriurefitxer(dir + "/absent.txt", "analysis = cap.txt\nmember a: levels=3\n");
    escriurefitxer(dir + "/dolent.txt", "analysis = a.txt\nmember a: dt=45\n");
    executar(dir, "mkdir ocupat && touch ocupat/res", "", nullptr, nullptr);
    struct {
        std::string arguments, missatge;
    } casos[] = {
        {"", "no experiment file"},
        {"cap.txt", "cannot read cap.txt"},
        {"dolent.txt", "dolent.txt:2: dt is 15, 30 or 60 minutes, not '45'"},
        {"absent.txt", "no file ./cap.txt"},
        {"opcions.txt", "./a.txt is not NetCDF, so it takes no options ('--time')"},
        {"bo.txt -o ocupat", "ocupat exists and holds no experiment: give another -o DIR"},
        // Numbers out of their range, refused before any work.
        {"bo.txt -j 0", "-j needs a whole number from 1 to 256, not '0'"},
        {"bo.txt -j 99999999999999999999", "-j needs a whole number from 1 to 256, not '99999999999999999999'"},
        {"bo.txt --size 20000x15000",
         "--size needs WIDTHxHEIGHT in pixels, from 300x200 to 8000x8000, not '20000x15000'"},
        {"bo.txt --size 299x200", "--size needs WIDTHxHEIGHT in pixels, from 300x200 to 8000x8000, not '299x200'"},
        {"--preset timestep a.txt --hours 25000", "--hours needs a whole number from 1 to 24999, not '25000'"},
        {"bo.txt -o", "-o needs a value (see --help)"},
        {"bo.txt --colour", "unknown option '--colour'"},
        {"bo.txt --morvask /nonexistent", "cannot find the program morvask"},
        {"--collect ocupat", "ocupat holds no experiment.txt"},
        {"--preset seasons a.txt", "no preset 'seasons' (rotation, filter, timestep)"},
        {"--preset", "--preset needs a value"},
        {"--preset filter --print", "--preset filter needs its ANALYSIS"},
        {"--preset filter a.txt altra.txt", "a second analysis 'altra.txt'"},
        {"bo.txt altra.txt", "a second experiment file 'altra.txt'"},
        {"malla.txt", "the verifying analysis at 1h is on another grid than the analysis"},
    };
    for (auto& c : casos) {
        std::string errors;
        EXPECT_EQ(executar(dir, EINA + " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find("morvask-experiment: " + c.missatge), std::string::npos) << c.arguments << ": " << errors;
    }
    // None of them set up a member.
    EXPECT_FALSE(std::filesystem::exists(dir + "/bo")) << "a folder of bo.txt";
    EXPECT_FALSE(std::filesystem::exists(dir + "/timestep")) << "a folder of the preset";
    std::string ajuda;
    EXPECT_EQ(executar(dir, EINA + " --help", "", &ajuda, nullptr), 0);
    EXPECT_NE(ajuda.find("Usage: morvask-experiment FILE"), std::string::npos);
    // A second run into the folder of the first clears it.
    EXPECT_EQ(executar(dir, EINA + " bo.txt -o ocupat2", "", nullptr, nullptr), 0);
    EXPECT_EQ(executar(dir, EINA + " bo.txt -o ocupat2", "", nullptr, nullptr), 0);
}

}  // namespace

namespace {

// A member that blew up: its row says from which level it is not
// physical, and the page of last levels still draws it.
TEST(Experiment, UnMembreQueEsclataHoDiu) {
    NECESSITA("grads", "grads");
    std::string dir = directoritemporal(), errors;
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    executar(dir, "mkdir -p dades", "", nullptr, nullptr);
    escriurefitxer(dir + "/dades/e.txt",
                   "analysis = ../morvask.txt\n"
                   "member control: dt=60 levels=4 rotation=1 hemispheres=one filter=off\n"
                   "member esclat: dt=60 levels=400 rotation=1 hemispheres=one filter=off\n");
    ASSERT_EQ(executar(dir, EINA + " dades/e.txt -j 2", "", nullptr, &errors), 0) << errors;
    std::string html = llegirfitxer(dir + "/dades/e/informe/index.html");
    EXPECT_NE(html.find("<td>complete</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>did not converge (exit 2); time level 30 of 30 is not physical: the solve did not "
                        "converge</td>"),
              std::string::npos)
        << html;
    EXPECT_GT(llegirfitxer(dir + "/dades/e/informe/mapes-final.png").size(), 100u);
}

}  // namespace
