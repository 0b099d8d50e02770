// Fault injection: the program run on files that it cannot use, each of
// which must end it with a message and a defined exit status, leaving the
// files that it could see the problem in as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "ajuda.h"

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
