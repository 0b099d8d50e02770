// Whole runs of the example against committed values. The other whole-run
// tests compare two builds of this tree, which a change that moves both
// together passes; these pin what the program writes. The values are the
// same in every build (x87 or the software type, any sweep path, any
// optimisation), and a change that alters them must say why it does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ajuda.h"

using namespace morvask::proves;

namespace {

struct Referencia {
    const char* nom;
    const char* respostes;
    const char* md5;          // of morvask.dat
    const char* escombrades;  // the sweep counts of the steps, as morvask.run gives them
};

const Referencia REFERENCIES[] = {
    {"un hemisferi, filtre", "1\n10\n1\ns\nn\n", "72a2d63e3f5af1f541a51cf8703af777",
     "574 572 570 568 566 565 563 562 561"},
    {"dos hemisferis, sense filtre", "1\n10\n1\nn\nn\nn\nn\n", "cc8b6f6f683c7afa64236bdc6c00d777",
     "815 819 828 841 855 871 889 906 923"},
};

// The value of `clau` in a morvask.run, or "" when it has none.
std::string valor(const std::string& run, const std::string& clau) {
    const std::string cap = "\n" + clau + " = ";
    size_t p = run.find(cap);
    if (p == std::string::npos) return "";
    p += cap.size();
    return run.substr(p, run.find('\n', p) - p);
}

// The counts of the console's "Comptador=" lines, separated by blanks.
std::string comptadors(const std::string& sortida) {
    std::string r;
    for (size_t p = 0; (p = sortida.find("Comptador=", p)) != std::string::npos; p += 10)
        r += (r.empty() ? "" : " ") + sortida.substr(p + 10, sortida.find('\n', p) - p - 10);
    return r;
}

}  // namespace

TEST(Referencia, ElsFitxersDeLExempleSonElsFixats) {
    // The fast program on each sweep path and with threads (a path that
    // the build or the processor lacks falls back to the default, with
    // the same numbers), and the straightforward twin.
    const std::vector<std::string> programes = {
        MORVASK_BIN,
        "MORVASK_ISA=avx2 " MORVASK_BIN,
        "MORVASK_ISA=doble " MORVASK_BIN,
        "MORVASK_ISA=portable " MORVASK_BIN,
        "MORVASK_THREADS=3 " MORVASK_BIN,
        MORVASK_DIRECTE_BIN,
    };
    const std::string txt = exemple("morvask.txt"), ctl = exemple("morvask.ctl");
    for (const Referencia& r : REFERENCIES) {
        SCOPED_TRACE(r.nom);
        for (const std::string& programa : programes) {
            SCOPED_TRACE(programa);
            const std::string dir = preparar(txt.c_str(), ctl.c_str());
            std::string sortida, md5;
            ASSERT_EQ(executar(dir, programa, r.respostes, &sortida, nullptr), 0);
            ASSERT_EQ(executar(dir, "md5sum morvask.dat", "", &md5, nullptr), 0);
            EXPECT_EQ(md5.substr(0, 32), r.md5);
            const std::string run = llegirfitxer(dir + "/morvask.run");
            EXPECT_EQ(valor(run, "escombrades"), r.escombrades);
            EXPECT_EQ(valor(run, "final"), "complet");
            EXPECT_EQ(comptadors(sortida), r.escombrades);
        }
    }
}
