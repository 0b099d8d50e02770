// Fault injection: the program run on files that it cannot use, each of
// which must end it with a message and a defined exit status, leaving the
// files that it could see the problem in as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "ajuda.h"

using namespace morvask::proves;

namespace {

const std::string TIPIC = "1\n10\n1\ns\nn\n";

// The end of a run that could not start: status 1, the message, no
// question asked and an empty data file.
void nohacomencat(const Execucio& e, const char* missatge) {
    EXPECT_EQ(e.estat, 1);
    EXPECT_NE(e.errors.find(missatge), std::string::npos) << e.errors;
    EXPECT_EQ(e.sortida, "");
    EXPECT_EQ(e.dades, "");
}

}  // namespace

TEST(Fallades, FitxersQueNoSonNormals) {
    // A device or a pipe in place of the descriptor used to be read for its
    // line feeds without end; a directory in place of the input read as an
    // empty file. `timeout` turns a hang into a failure.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    struct Cas {
        const char* nom;
        bool ctlnormal;  // false: morvask.txt is the odd one
        const char* missatge;
    } casos[] = {
        {"/dev/zero", true, "morvask.txt no es un fitxer normal"},
        {"dir", true, "morvask.txt no es un fitxer normal"},
        {"/dev/zero", false, "morvask.ctl no es un fitxer normal; no s'ha modificat"},
        {"fifo", false, "morvask.ctl no es un fitxer normal; no s'ha modificat"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(std::string(c.nom) + (c.ctlnormal ? " as morvask.txt" : " as morvask.ctl"));
        std::string dir = preparar(c.ctlnormal ? nullptr : txt.c_str(), c.ctlnormal ? ctl.c_str() : nullptr);
        std::string cami = dir + (c.ctlnormal ? "/morvask.txt" : "/morvask.ctl");
        if (std::string(c.nom) == "dir")
            ASSERT_EQ(mkdir(cami.c_str(), 0755), 0);
        else if (std::string(c.nom) == "fifo")
            ASSERT_EQ(mkfifo(cami.c_str(), 0644), 0);
        else
            ASSERT_EQ(symlink(c.nom, cami.c_str()), 0);
        // (The odd file is not read back: /dev/zero never ends.)
        Execucio e;
        e.estat = executar(dir, std::string("timeout 10 ") + MORVASK_BIN, TIPIC, &e.sortida, &e.errors);
        e.dades = llegirfitxer(dir + "/morvask.dat");
        nohacomencat(e, c.missatge);
        if (c.ctlnormal) {
            EXPECT_EQ(llegirfitxer(dir + "/morvask.ctl"), ctl);
        } else {
            EXPECT_EQ(llegirfitxer(dir + "/morvask.txt"), txt);
        }
    }
}

namespace {

// Runs the program as an ordinary user, for whom file modes count: as it is
// when the tests are not run by root, else through setpriv as nobody, the
// directory then handed to nobody. Empty when neither is possible.
std::string comusuari(const std::string& dir) {
    if (geteuid() != 0) return " ";
    if (access("/usr/bin/setpriv", X_OK) != 0) return "";
    if (chown(dir.c_str(), 65534, 65534) != 0) return "";
    for (const char* nom : {"/morvask.txt", "/morvask.ctl", "/morvask.dat"})
        if (chown((dir + nom).c_str(), 65534, 65534) != 0 && errno != ENOENT) return "";
    return "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

}  // namespace

TEST(Fallades, SensePermisos) {
    const std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    struct Cas {
        const char* nom;
        const char* fitxer;  // the one whose mode is taken away
        mode_t mode;
        const char* missatge;
    } casos[] = {
        {"read-only descriptor", "/morvask.ctl", 0444,
         "no es pot obrir el fitxer morvask.ctl per llegir-lo i escriure-hi"},
        {"directory that cannot be written", "", 0555, "no es pot crear el fitxer morvask.dat"},
        {"read-only data file", "/morvask.dat", 0444, "no es pot crear el fitxer morvask.dat"},
        {"unreadable input", "/morvask.txt", 0200, "no es pot obrir el fitxer morvask.txt"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string dir = preparar(txt.c_str(), ctl.c_str());
        if (std::string(c.fitxer) == "/morvask.dat") escriurefitxer(dir + c.fitxer, "");
        std::string usuari = comusuari(dir);
        if (usuari.empty()) GTEST_SKIP() << "run by root without setpriv: modes do not count";
        ASSERT_EQ(chmod((dir + c.fitxer).c_str(), c.mode), 0);
        Execucio e = executaprograma(dir, TIPIC, usuari);
        chmod((dir + c.fitxer).c_str(), 0755);
        nohacomencat(e, c.missatge);
        EXPECT_EQ(e.descriptor, ctl);
        EXPECT_EQ(llegirfitxer(dir + "/morvask.txt"), txt);
    }
}

TEST(Fallades, EntradaTalladaACadaByte) {
    // A small valid file cut after each of its bytes. A cut inside the last
    // height leaves a shorter number, and the run goes on; any other cut
    // ends the run before any question, naming the first value that is
    // missing, or "-" (a cut sign) as not a number.
    const std::string valid = "3 -30 2.5 2 30 2.5\n5500 5510 5520\n5530 5540 -5550\n";
    const std::string ctl = exemple("morvask.ctl");
    for (size_t k = 0; k < valid.size(); k++) {
        const std::string txt = valid.substr(0, k);
        SCOPED_TRACE("cut after " + std::to_string(k) + " bytes: \"" + txt + "\"");
        std::vector<std::string> valors;
        std::istringstream s(txt);
        for (std::string v; s >> v;) valors.push_back(v);
        std::string dir = preparar(txt.c_str(), ctl.c_str());
        Execucio e = executaprograma(dir, TIPIC);
        int m = static_cast<int>(valors.size());
        bool signe = m > 0 && valors.back() == "-";
        if (m == 12 && !signe) {
            EXPECT_EQ(e.estat, 0) << e.errors;
            EXPECT_EQ(e.dades.size(), 10u * 6 * 4);
            EXPECT_NE(e.descriptor, ctl);
            continue;
        }
        char missatge[128];
        if (signe)
            std::snprintf(missatge, sizeof missatge,
                          m <= 6 ? "el valor %d de la capcalera de morvask.txt no es un nombre"
                                 : "el valor %d de 12 de morvask.txt no es un nombre",
                          m);
        else
            std::snprintf(missatge, sizeof missatge,
                          m < 6 ? "morvask.txt s'acaba abans del valor %d de la capcalera (en te 6)"
                                : "morvask.txt s'acaba abans del valor %d de 12",
                          m + 1);
        nohacomencat(e, missatge);
        EXPECT_EQ(e.descriptor, ctl);
        EXPECT_EQ(llegirfitxer(dir + "/morvask.txt"), txt);
    }
}
