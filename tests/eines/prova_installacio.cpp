// The installed program: cmake --install into a folder of the test, and a
// run there that has only the example's morvask.txt, as a user starts one.
#include <gtest/gtest.h>

#include <string>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

const std::string SENSECTL =
    "morvask: no es pot obrir el fitxer morvask.ctl per llegir-lo i escriure-hi: no existeix\n";

// Runs `programa` in a folder with only the example's morvask.txt; returns
// standard error.
std::string sensedescriptor(const std::string& programa, int* estat) {
    std::string dir = directoritemporal(), errors;
    escriurefitxer(dir + "/morvask.txt", exemple("morvask.txt"));
    *estat = executar(dir, programa, "1\n3\n1\ns\nn\n", nullptr, &errors);
    return errors;
}

TEST(Installacio, SenseDescriptorDiuOnEsLaPlantilla) {
    int estat;
    // Where it was built: the source tree's example.
    std::string errors = sensedescriptor(MORVASK_BIN, &estat);
    EXPECT_EQ(estat, 1);
    EXPECT_EQ(errors, SENSECTL + "morvask: hi ha una plantilla de morvask.ctl a " EXEMPLES_DIR "/morvask.ctl\n");

    // Installed: its own copy, which with the installed example makes the
    // run of the quick start.
    std::string prefix = directoritemporal(), sortida;
    ASSERT_EQ(executar(prefix, "cmake --install " MORVASK_BUILD_DIR " --prefix " + prefix, "", &sortida, &errors), 0)
        << errors;
    errors = sensedescriptor(prefix + "/bin/morvask", &estat);
    EXPECT_EQ(estat, 1);
    EXPECT_EQ(errors,
              SENSECTL + "morvask: hi ha una plantilla de morvask.ctl a " + prefix + "/share/morvask/morvask.ctl\n");
    EXPECT_EQ(llegirfitxer(prefix + "/share/morvask/morvask.ctl"), exemple("morvask.ctl"));
    EXPECT_EQ(llegirfitxer(prefix + "/share/morvask/morvask.txt"), exemple("morvask.txt"));
    std::string dir = directoritemporal();
    ASSERT_EQ(executar(dir,
                       "cp " + prefix + "/share/morvask/morvask.txt " + prefix + "/share/morvask/morvask.ctl . && " +
                           prefix + "/bin/morvask",
                       "1\n10\n1\ns\nn\n", &sortida, &errors),
              0)
        << errors;
    EXPECT_EQ(llegirfitxer(dir + "/morvask.dat").size(), 108040u);
}

}  // namespace
