// scripts/dependencies with a faked package query: what it says it installs
// and what it asks apt-get for, with apt-get, sudo and id replaced by
// programs that only write down how they were called.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

const std::string GUIO = std::string(EINES_PROVES_DIR) + "/../../scripts/dependencies";

void executable(const std::string& cami, const std::string& text) {
    escriurefitxer(cami, text);
    chmod(cami.c_str(), 0755);
}

struct Resultat {
    int estat;
    std::string sortida, errors, crides;
};

// `absents` are the packages the fake query reports as not installed,
// each with its status ("" for unknown to dpkg); `uid` is what id -u says.
Resultat installa(const std::string& conjunt, const std::vector<std::pair<std::string, std::string>>& absents,
                  int uid = 0) {
    std::string dir = directoritemporal();
    std::string consulta = "#!/bin/sh\n# dpkg-query -W -f=FORMAT PACKAGE\ncase \"$3\" in\n";
    for (auto& a : absents)
        consulta += "  " + a.first + ") " + (a.second.empty() ? "exit 1" : "printf '" + a.second + "'") + " ;;\n";
    consulta += "  *) printf 'install ok installed' ;;\nesac\n";
    executable(dir + "/consulta", consulta);
    executable(dir + "/apt-get", "#!/bin/sh\necho \"apt-get $* [$DEBIAN_FRONTEND]\" >>\"$CRIDES\"\n");
    executable(dir + "/sudo", "#!/bin/sh\necho sudo >>\"$CRIDES\"\nexec \"$@\"\n");
    executable(dir + "/id", "#!/bin/sh\necho " + std::to_string(uid) + "\n");
    Resultat r;
    r.estat = executar(dir,
                       "CRIDES=" + dir + "/crides MORVASK_DPKG_QUERY=" + dir + "/consulta PATH=" + dir + ":$PATH " +
                           GUIO + " " + conjunt,
                       "", &r.sortida, &r.errors);
    r.crides = llegirfitxer(dir + "/crides");
    return r;
}

TEST(Dependencies, InstallaNomesElQueFaltaDelConjunt) {
    const std::string installar = "apt-get install -y --no-install-recommends ";
    struct {
        std::string conjunt;
        std::vector<std::pair<std::string, std::string>> absents;
        int uid;
        std::string sortida, crides;
    } casos[] = {
        // Everything there: silent, and apt-get is never called.
        {"ci", {}, 0, "", ""},
        // Test packages are no concern of a run.
        {"run", {{"libgtest-dev", ""}, {"grads", ""}}, 1000, "", ""},
        {"run",
         {{"g++", ""}},
         0,
         "scripts/dependencies: installing g++\n",
         "apt-get update [noninteractive]\n" + installar + "g++ [noninteractive]\n"},
        // make plot and make netcdf after only make run: what each needs.
        {"plot",
         {{"grads", ""}, {"libgtest-dev", ""}, {"libnetcdf-dev", ""}},
         0,
         "scripts/dependencies: installing grads\n",
         "apt-get update [noninteractive]\n" + installar + "grads [noninteractive]\n"},
        {"netcdf",
         {{"grads", ""}, {"libnetcdf-dev", ""}},
         0,
         "scripts/dependencies: installing libnetcdf-dev\n",
         "apt-get update [noninteractive]\n" + installar + "libnetcdf-dev [noninteractive]\n"},
        // make web: the WebAssembly compiler and node, nothing of the tests.
        {"web",
         {{"emscripten", ""}, {"libgtest-dev", ""}},
         0,
         "scripts/dependencies: installing emscripten\n",
         "apt-get update [noninteractive]\n" + installar + "emscripten [noninteractive]\n"},
        // make deb: the package's tools and the NetCDF library its tools
        // link, none of the drawing tools it only recommends.
        {"deb",
         {{"lintian", ""}, {"libnetcdf-dev", ""}, {"grads", ""}, {"libgtest-dev", ""}},
         0,
         "scripts/dependencies: installing libnetcdf-dev lintian\n",
         "apt-get update [noninteractive]\n" + installar + "libnetcdf-dev lintian [noninteractive]\n"},
        // Removed but not purged is not installed.
        {"test",
         {{"libgtest-dev", ""}, {"imagemagick", "deinstall ok config-files"}},
         0,
         "scripts/dependencies: installing libgtest-dev imagemagick\n",
         "apt-get update [noninteractive]\n" + installar + "libgtest-dev imagemagick [noninteractive]\n"},
        {"ci",
         {{"clang-format", ""}, {"cdo", ""}},
         1000,
         "scripts/dependencies: installing cdo clang-format (with sudo)\n",
         "sudo\napt-get update [noninteractive]\nsudo\n" + installar + "cdo clang-format [noninteractive]\n"},
    };
    for (auto& c : casos) {
        Resultat r = installa(c.conjunt, c.absents, c.uid);
        EXPECT_EQ(r.estat, 0) << c.conjunt << ": " << r.errors;
        EXPECT_EQ(r.sortida, c.sortida) << c.conjunt;
        EXPECT_EQ(r.crides, c.crides) << c.conjunt;
    }
}

TEST(Dependencies, ConjuntDesconegut) {
    for (std::string arguments : {"", "tot", "run test"}) {
        Resultat r = installa(arguments, {{"cmake", ""}});
        EXPECT_EQ(r.estat, 2) << arguments;
        EXPECT_NE(r.errors.find("Usage: scripts/dependencies run|plot|netcdf|test|web|deb|ci"), std::string::npos)
            << r.errors;
        EXPECT_EQ(r.crides, "") << arguments;
    }
}

}  // namespace
