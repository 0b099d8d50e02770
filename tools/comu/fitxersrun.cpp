/*
 * Loads a run's descriptor and data, each within its size limit, then parses the descriptor, so
 * that a FitxersRun that is returned has both grid axes.
 */
#include "tools/comu/fitxersrun.h"

#include <cerrno>

#include "io/fitxers.h"
#include "tools/comu/error.h"

namespace morvask::eines {

namespace {

void llegir(const std::string& dir, const char* fitxer, size_t maxim, const char* gran, const std::string& absent,
            std::string* text) {
    std::string cami = dir + "/" + fitxer;
    if (llegirlimitat(cami.c_str(), maxim, *text)) return;
    // A missing file gets the caller's own wording; any other error names the path and the reason.
    throw ErrorEina(errno == ENOENT ? absent : "cannot read " + cami + ": " + motiulectura(errno, gran));
}

}  // namespace

FitxersRun llegirfitxersrun(const std::string& dir) {
    FitxersRun f;
    std::string textctl;
    llegir(dir, "morvask.ctl", MAXIMDESCRIPTOR, GRANDESCRIPTOR, "no morvask.ctl in " + dir, &textctl);
    llegir(dir, "morvask.dat", MAXIMDADES, GRANDADES, "no morvask.dat in " + dir + ": has the program run there?",
           &f.dades);
    f.ctl = llegirctl(textctl);
    if (!f.ctl.x.vist || !f.ctl.y.vist) throw ErrorEina(dir + "/morvask.ctl has no XDEF and YDEF lines");
    return f;
}

}  // namespace morvask::eines
