// Every command's lone --help and --version: on standard output, status 0,
// no file made, the version the one of CMake's project(). And morvask with
// any other command line still runs the dialogue and the same forecast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ajuda.h"
#include "base/taulaopcions.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

const std::string TIPICA = "1\n10\n1\ns\nn\n";

}  // namespace

TEST(Ajuda, CadaOrdreDonaAjudaIVersioSenseTocarRes) {
    struct {
        const char *nom, *cami, *versio;  // versio: the NAME of `NAME 1.0.0`
    } ordres[] = {
        {"morvask", MORVASK_BIN, "morvask"},
        // The same program with the straightforward sweep, from the same main.
        {"morvask-directe", MORVASK_DIRECTE_BIN, "morvask"},
        {"morvask-plot", MORVASK_PLOT_BIN, "morvask-plot"},
        {"morvask-netcdf", MORVASK_NETCDF_BIN, "morvask-netcdf"},
        {"morvask-import", MORVASK_IMPORT_BIN, "morvask-import"},
        {"morvask-experiment", MORVASK_EXPERIMENT_BIN, "morvask-experiment"},
        {"morvask-temps", MORVASK_EINES_DIR "/morvask-temps", "morvask-temps"},
        {"morvask-diag", MORVASK_EINES_DIR "/morvask-diag", "morvask-diag"},
    };
    for (auto& o : ordres) {
        SCOPED_TRACE(o.nom);
        if (std::string(o.cami).empty()) {
            // Built only with the NetCDF library, which CI installs.
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") ADD_FAILURE() << "not built";
            continue;
        }
        for (const char* opcio : {"--help", "--version"}) {
            SCOPED_TRACE(opcio);
            // Answers on standard input, which neither may read.
            std::string dir = directoritemporal(), sortida, errors;
            EXPECT_EQ(executar(dir, std::string(o.cami) + " " + opcio, TIPICA, &sortida, &errors), 0) << errors;
            EXPECT_EQ(errors, "");
            EXPECT_TRUE(fotografiar(dir).empty());
            if (std::string(opcio) == "--version")
                EXPECT_EQ(sortida, std::string(o.versio) + " " + MORVASK_VERSIO_PROJECTE + "\n");
            else
                EXPECT_NE(sortida.find("Usage: " + std::string(o.versio)), std::string::npos) << sortida;
        }
        // A version that cannot be written is not a success.
        EXPECT_NE(
            executar(directoritemporal(), "(" + std::string(o.cami) + " --version >/dev/full)", "", nullptr, nullptr),
            0);
    }
}

TEST(Ajuda, LAjudaDeMorvaskDiuElQueFaElPrograma) {
    std::string sortida;
    ASSERT_EQ(executar(directoritemporal(), MORVASK_BIN " --help", "", &sortida, nullptr), 0);
    // Every question the dialogue may ask, in its words and its order.
    size_t on = 0;
    for (const auto& p : morvask::base::preguntes()) {
        size_t k = sortida.find("  " + morvask::base::titol(p) + "\n", on);
        EXPECT_NE(k, std::string::npos) << morvask::base::titol(p);
        if (k != std::string::npos) on = k;
    }
    for (const char* que : {"morvask.txt", "morvask.ctl", "morvask.dat", "MORVASK_THREADS", "MORVASK_CORES",
                            "MORVASK_ISA", "128+n", "morvask(1)"})
        EXPECT_NE(sortida.find(que), std::string::npos) << que;
}

TEST(Ajuda, AltresArgumentsNoCanvienLaRun) {
    auto executa = [](const std::string& arguments) {
        std::string dir = directoritemporal();
        escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
        escriurefitxer(dir + "/morvask.ctl", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.ctl"));
        Execucio e;
        e.estat = executar(dir, MORVASK_BIN + arguments, TIPICA, &e.sortida, &e.errors);
        e.dades = llegirfitxer(dir + "/morvask.dat");
        e.descriptor = llegirfitxer(dir + "/morvask.ctl");
        return e;
    };
    const Execucio sola = executa("");
    ASSERT_EQ(sola.estat, 0) << sola.errors;
    ASSERT_FALSE(sola.dades.empty());
    for (const char* arguments : {" --help extra", " -h", " --version --help", " --Help", " x"}) {
        SCOPED_TRACE(arguments);
        const Execucio e = executa(arguments);
        EXPECT_EQ(e.estat, 0) << e.errors;
        EXPECT_EQ(e.errors, sola.errors);
        EXPECT_EQ(e.sortida, sola.sortida);
        EXPECT_TRUE(e.dades == sola.dades);
        EXPECT_EQ(e.descriptor, sola.descriptor);
    }
}
