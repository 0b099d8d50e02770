// make run's run folders (scripts/executa) and what make plot and make netcdf
// say of a run that did not end (morvask-temps --check), on a build folder
// of the test that holds the built program or a stand-in for it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

const std::string ARREL = std::string(EINES_PROVES_DIR) + "/../..";
const std::string EXECUTA = ARREL + "/scripts/executa";
const std::string TEMPS = std::string(MORVASK_EINES_DIR) + "/morvask-temps";
const std::string PLOT = MORVASK_PLOT_BIN;
const std::string TIPICA = "1\n3\n1\ns\nn\n";

// A build folder whose morvask is `programa` (the built one when empty).
std::string build(const std::string& programa = "") {
    std::string b = directoritemporal();
    if (programa.empty()) {
        EXPECT_EQ(symlink(MORVASK_BIN, (b + "/morvask").c_str()), 0);
    } else {
        escriurefitxer(b + "/morvask", programa);
        chmod((b + "/morvask").c_str(), 0755);
    }
    EXPECT_EQ(symlink(TEMPS.c_str(), (b + "/morvask-temps").c_str()), 0);
    EXPECT_EQ(symlink(PLOT.c_str(), (b + "/morvask-plot").c_str()), 0);
    return b;
}

std::string enllac(const std::string& cami) {
    char b[512];
    // readlink does not end the text with a zero byte, so the string is built from the length it
    // returns. A path that is absent or is not a link gives "".
    ssize_t n = readlink(cami.c_str(), b, sizeof b);
    return n < 0 ? "" : std::string(b, n);
}

// The names in a folder, sorted, one a line.
std::string noms(const std::string& dir) {
    std::string s;
    executar(dir, "ls", "", &s, nullptr);
    return s;
}

int executa(const std::string& b, const std::string& respostes, std::string* sortida = nullptr,
            std::string* errors = nullptr) {
    // Passes the build folder as an absolute path, which is why the messages compared in the tests
    // begin with `b`. The first test calls the script itself in order to pass "." instead.
    return executar(b, EXECUTA + " " + b, respostes, sortida, errors);
}

TEST(Make, UnaRunQueNoComencaNoMouLaDarrera) {
    std::string b = build(), sortida, errors;
    // As make gives it, a build folder relative to the current one.
    ASSERT_EQ(executar(b, EXECUTA + " .", TIPICA, &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("Results (./run -> runs/"), std::string::npos) << sortida;
    std::string primera = enllac(b + "/run");
    ASSERT_EQ(primera.rfind("runs/", 0), 0u) << primera;
    // Answers that run out at a question: the run never starts.
    EXPECT_EQ(executa(b, "1\n3\n", &sortida, &errors), 1);
    EXPECT_EQ(enllac(b + "/run"), primera);
    EXPECT_NE(sortida.find("The run did not start; " + b + "/run still points to " + primera), std::string::npos)
        << sortida;
    EXPECT_EQ(noms(b + "/runs"), primera.substr(5) + "\n");
    EXPECT_EQ(noms(b), "morvask\nmorvask-plot\nmorvask-temps\nrun\nruns\n");  // and no new link left beside it
    EXPECT_EQ(llegirfitxer(b + "/run/morvask.dat").size(), 3u * 37 * 73 * 4);
}

TEST(Make, DuesRunsAlMateixSegonTenenCadascunaLaSeva) {
    std::string b = build(), sortida, errors;
    // Four at once share a second or two: each must get a folder and end.
    std::string ordre;
    // Each run goes to the background with its own output file, so the four overlap. The doubled
    // backslashes leave \n for printf, which turns it into the line ends of the answers.
    for (int k = 0; k < 4; k++)
        ordre += "printf '" + std::string("1\\n3\\n1\\ns\\nn\\n") + "' | " + EXECUTA + " " + b + " >sortida" +
                 std::to_string(k) + " 2>&1 & ";
    ordre += "estat=0; for k in 1 2 3 4; do wait -n || estat=1; done; exit $estat";
    ASSERT_EQ(executar(b, "bash -c \"" + ordre + "\"", "", &sortida, &errors), 0)
        << llegirfitxer(b + "/sortida0") << llegirfitxer(b + "/sortida1");
    std::string runs = noms(b + "/runs");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 4) << runs;
    for (int k = 0; k < 4; k++) {
        std::string s = llegirfitxer(b + "/sortida" + std::to_string(k));
        EXPECT_EQ(s.find("bloquejat"), std::string::npos) << s;
        size_t on = s.find("data:       ");
        ASSERT_NE(on, std::string::npos) << s;
        // The label "data:" and its padding take 12 characters; the rest of the line is the path
        // of this run's morvask.dat. Its full size shows that no other run wrote over it or cut it
        // short.
        std::string dades = s.substr(on + 12, s.find('\n', on) - on - 12);
        EXPECT_EQ(llegirfitxer(dades).size(), 3u * 37 * 73 * 4) << dades;
    }
    EXPECT_NE(runs.find(enllac(b + "/run").substr(5)), std::string::npos);
}

TEST(Make, UnFitxerALLocDeLaDarreraRunEsRefusa) {
    std::string b = build(), sortida, errors;
    escriurefitxer(b + "/run", "my notes\n");
    EXPECT_EQ(executa(b, TIPICA, &sortida, &errors), 1);
    EXPECT_NE(errors.find("make run: " + b + "/run is not a link to a run; move it away first (nothing was changed)"),
              std::string::npos)
        << errors;
    EXPECT_EQ(llegirfitxer(b + "/run"), "my notes\n");
    // The refusal comes before the runs folder is made, so the build folder is left as it was.
    EXPECT_EQ(access((b + "/runs").c_str(), F_OK), -1);
}

TEST(Make, CtrlCALaPausaFinalDonaElResum) {
    // The stand-in ends a whole run, then Ctrl-C reaches its process
    // group, as it does at the final pause on a terminal.
    std::string fet = build();
    ASSERT_EQ(executa(fet, TIPICA), 0);
    std::string b = build("#!/bin/sh\ncp " + fet + "/run/morvask.dat " + fet + "/run/morvask.run " + fet +
                          "/run/morvask.ctl .\nkill -INT 0\nsleep 5\n"),
                sortida, errors;
    EXPECT_EQ(executar(b, "setsid " + EXECUTA + " " + b, "", &sortida, &errors), 130) << errors;
    EXPECT_NE(sortida.find("Results (" + b + "/run -> runs/"), std::string::npos) << sortida;
    EXPECT_NE(llegirfitxer(b + "/run/morvask-temps.ctl").find("TDEF 3 LINEAR"), std::string::npos);
}

TEST(Make, UnaRunBuidaOQueNoHaAcabatNomenaLaDarreraAcabada) {
    std::string b = build(), sortida, errors;
    ASSERT_EQ(executa(b, TIPICA), 0);
    std::string acabada = b + "/" + enllac(b + "/run");
    std::string dades = llegirfitxer(acabada + "/morvask.dat");
    std::string run = llegirfitxer(acabada + "/morvask.run");
    std::string encurs = run.substr(0, run.find("final = ")) + "final = encurs\n";
    const std::string nomena = "the latest run that ended is " + acabada + " (RUN=" + acabada + ")";
    struct {
        const char* nom;
        bool dat;
        std::string dades, run;
        int estat;
        std::string missatge;
    } casos[] = {
        {"no morvask.dat", false, "", "", 1, "holds no results (no morvask.dat): its run never started; " + nomena},
        {"cancelled", true, "", "", 1, "holds no records (morvask.dat is empty): its run never started; " + nomena},
        {"empty, started", true, "", encurs, 1, "holds no records (morvask.dat is empty); " + nomena},
        {"still going", true, dades, encurs, 0,
         "warning: the run in B has not ended (it is still going, or it stopped without a word); " + nomena},
        {"no morvask.run", true, dades, "", 0, "warning: the run in B never started; " + nomena},
        {"ended", true, dades, run, 0, ""},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string d = directoritemporal();
        if (c.dat) escriurefitxer(d + "/morvask.dat", c.dades);
        if (!c.run.empty()) escriurefitxer(d + "/morvask.run", c.run);
        std::string missatge = c.missatge;
        if (missatge.find("B ") != std::string::npos) missatge.replace(missatge.find("B "), 1, d);
        EXPECT_EQ(executar(d, TEMPS + " --as 'make plot' --check " + b + "/runs " + d, "", &sortida, &errors), c.estat);
        EXPECT_EQ(errors,
                  c.missatge.empty() ? "" : "make plot: " + (c.estat ? d + " " : std::string()) + missatge + "\n");
        EXPECT_EQ(sortida, "");
    }
    // A folder that is not there, or a file in its place, is named as such,
    // and refused as an empty run is.
    std::string d0 = directoritemporal();
    escriurefitxer(d0 + "/fitxer", "");
    for (auto& [cami, missatge] :
         {std::pair<std::string, std::string>{d0 + "/nohiha", " does not exist (no such folder); "},
          {d0 + "/fitxer", " is a file, not a run's folder; "}}) {
        EXPECT_EQ(executar(d0, TEMPS + " --as 'make plot' --check " + b + "/runs " + cami, "", &sortida, &errors), 1);
        EXPECT_EQ(errors, "make plot: " + cami + missatge + nomena + "\n");
        EXPECT_EQ(sortida, "");
    }
    // No run has ended at all.
    std::string d = directoritemporal();
    escriurefitxer(d + "/morvask.dat", "");
    EXPECT_EQ(executar(d, TEMPS + " --check " + d + "/runs " + d, "", &sortida, &errors), 1);
    EXPECT_NE(errors.find("no run in " + d + "/runs has ended; run 'make run' first"), std::string::npos) << errors;
}

// A small file system of its own at `dir`, unmounted at the end of the
// test.
struct Muntatge {
    std::string dir;
    ~Muntatge() {
        if (!dir.empty()) umount(dir.c_str());
    }
};

// A build folder that cannot take a run (read-only, or too full for the
// example) fails before the program starts, and leaves every file as it
// was: the run's folder, BUILD/runs and the new link are not left behind.
TEST(Make, UnBuildQueNoPotRebreLaRunNoLaComenca) {
    if (geteuid() != 0) {
        if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
            FAIL() << "CI runs as root, which may mount a file system";
        GTEST_SKIP() << "not root: no file system of the test's own";
    }
    struct {
        const char* nom;
        const char* opcions;
        bool runsfora, lectura;  // BUILD/runs a link to a folder elsewhere; mounted read-only
        std::string missatge;    // after "make run: ", B the build folder
    } casos[] = {
        {"read-only build folder", "size=1m", false, true,
         "cannot make the folder B/runs: Read-only file system (nothing was changed)"},
        {"read-only build folder, its runs elsewhere", "size=1m", true, true,
         "cannot make a link in B: Read-only file system (nothing was changed)"},
        {"no room for the example", "size=16k", false, false, "cannot copy the example into B/runs/"},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.nom);
        Muntatge m;
        std::string b = directoritemporal(), fora = directoritemporal(), sortida, errors;
        ASSERT_EQ(mount("tmpfs", b.c_str(), "tmpfs", 0, c.opcions), 0);
        m.dir = b;
        ASSERT_EQ(symlink(MORVASK_BIN, (b + "/morvask").c_str()), 0);
        ASSERT_EQ(symlink(TEMPS.c_str(), (b + "/morvask-temps").c_str()), 0);
        ASSERT_EQ(symlink(PLOT.c_str(), (b + "/morvask-plot").c_str()), 0);
        if (c.runsfora) {
            ASSERT_EQ(symlink(fora.c_str(), (b + "/runs").c_str()), 0);
        }
        if (c.lectura) {
            ASSERT_EQ(mount("tmpfs", b.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, c.opcions), 0);
        }
        Arbre abans = fotografiar(b), abansfora = fotografiar(fora);
        // From a folder of its own: the test's files cannot go into b.
        EXPECT_EQ(executar(directoritemporal(), EXECUTA + " " + b, TIPICA, &sortida, &errors), 1);
        std::string missatge = c.missatge;
        for (size_t k = missatge.find('B'); k != std::string::npos; k = missatge.find('B', k + b.size()))
            missatge.replace(k, 1, b);
        EXPECT_EQ(errors.rfind("make run: " + missatge, 0), 0u) << errors;
        if (!c.lectura) {
            EXPECT_NE(errors.find(": No space left on device (nothing was changed)"), std::string::npos) << errors;
        }
        EXPECT_EQ(sortida, "");  // the program never ran
        EXPECT_EQ(fotografiar(b), abans);
        EXPECT_EQ(fotografiar(fora), abansfora);
    }
}

// `s` as one word of the shell.
std::string cita(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// make hands every value to the shell as one word: a build folder, a run
// or an option with a space, a quote or a ; is a name, never a command.
// The Makefile runs in a folder of the test, beside links to the tools, the
// scripts and the example, with a cmake that builds nothing (the build folder holds
// the built programs already), so that a command let loose touches
// INJECTED there.
TEST(Make, UnValorEsUnNomINoUnaOrdre) {
    NECESSITA("make", "make");
    NECESSITA("grads", "grads");
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    std::string d = directoritemporal(), sortida, errors;
    const std::string b = "b d;touch INJECTED";
    ASSERT_EQ(executar(d,
                       "mkdir fals " + cita(b) + " && ln -s " + ARREL + "/tools tools && ln -s " + ARREL +
                           "/scripts scripts && ln -s " + ARREL + "/examples examples && ln -s " + MORVASK_BIN + " " +
                           cita(b + "/morvask") + " && ln -s " + TEMPS + " " + cita(b + "/morvask-temps") +
                           " && ln -s " + PLOT + " " + cita(b + "/morvask-plot") + " && ln -s " + MORVASK_NETCDF_BIN +
                           " " + cita(b + "/morvask-netcdf") + " && ln -s " + MORVASK_EINES_DIR + "/morvask-diag " +
                           cita(b + "/morvask-diag"),
                       "", nullptr, &errors),
              0)
        << errors;
    escriurefitxer(d + "/fals/cmake",
                   "#!/bin/sh\ncase \"$*\" in *'--target help'*) echo '... morvask-netcdf' ;; esac\n");
    chmod((d + "/fals/cmake").c_str(), 0755);
    auto fes = [&](const std::string& arguments, const std::string& respostes = "") {
        return executar(d, "PATH=" + d + "/fals:$PATH make -s -f " + ARREL + "/Makefile NODEPS=1 " + arguments,
                        respostes, &sortida, &errors);
    };
    ASSERT_EQ(fes("run BUILD=" + cita(b), TIPICA), 0) << errors;
    EXPECT_NE(sortida.find("Results (" + b + "/run -> runs/"), std::string::npos) << sortida;
    ASSERT_EQ(executar(d, "cp -r " + cita(b + "/run/") + " 'my run'", "", nullptr, &errors), 0) << errors;
    struct {
        std::string arguments;
        bool bo;
        std::string que;  // a file it makes, or what it says
    } casos[] = {
        {"plot BUILD=" + cita(b), true, b + "/run/plots/latlon/frame0002.png"},
        {"netcdf BUILD=" + cita(b) + " RUN='my run'", true, "my run/morvask.nc"},
        {"diag BUILD=" + cita(b) + " RUN='my run'", true, "my run/diagnostics.csv"},
        {"diag BUILD=" + cita(b) + " RUN='r;touch INJECTED;x'", false,
         "r;touch INJECTED;x does not exist (no such folder)"},
        {"plot BUILD=" + cita(b) + " RUN='r;touch INJECTED;x'", false,
         "r;touch INJECTED;x does not exist (no such folder)"},
        {"plot BUILD=" + cita(b) + " PROJ='latlon;touch INJECTED'", false,
         "--proj is latlon, nps or sps, not 'latlon;touch INJECTED'"},
        {"netcdf BUILD=" + cita(b) + " RUN='my run' DT='30;touch INJECTED'", false, "not '30;touch INJECTED'"},
        {"plot BUILD=" + cita(b) + " START=\"2020'06;touch INJECTED\"", false, "--start needs YYYY-MM-DDTHH:MMZ"},
    };
    for (auto& c : casos) {
        int estat = fes(c.arguments);
        if (c.bo) {
            EXPECT_EQ(estat, 0) << c.arguments << ": " << errors;
            EXPECT_FALSE(llegirfitxer(d + "/" + c.que).empty()) << c.arguments;
        } else {
            EXPECT_NE(estat, 0) << c.arguments;
            EXPECT_NE(errors.find(c.que), std::string::npos) << c.arguments << ": " << errors;
        }
        EXPECT_EQ(access((d + "/INJECTED").c_str(), F_OK), -1) << c.arguments;
    }
    // make clean removes the build folder it is given, and nothing beside it.
    ASSERT_EQ(executar(d, "mkdir x keep", "", nullptr, &errors), 0);
    EXPECT_EQ(fes("clean BUILD='x keep'"), 0) << errors;
    EXPECT_EQ(access((d + "/keep").c_str(), F_OK), 0);
    EXPECT_EQ(access((d + "/x").c_str(), F_OK), 0);
    EXPECT_EQ(fes("clean BUILD=" + cita(b)), 0) << errors;
    EXPECT_EQ(access((d + "/" + b).c_str(), F_OK), -1);
    EXPECT_EQ(access((d + "/INJECTED").c_str(), F_OK), -1);
}

}  // namespace
