#include "tools/comu/eixtemps.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "io/acabament.h"
#include "io/fitxers.h"
#include "tools/comu/error.h"
#include "tools/comu/fitxersrun.h"

namespace morvask::eines {

namespace {}  // namespace

EixTemps escriureeixtemps(const std::string& dir, long dt, const std::string& dtdonat, const std::string& inicidonat,
                          const std::function<void(const std::string&)>& avis) {
    EixTemps e;
    FitxersRun f = llegirfitxersrun(dir);
    e.ctl = f.ctl;
    e.dades = std::move(f.dades);
    const std::string& dades = e.dades;
    const Ctl& c = e.ctl;
    size_t registre = static_cast<size_t>(c.x.n) * c.y.n * 4;
    if (dades.empty()) throw ErrorEina(dir + "/morvask.dat is empty");
    // A run still going is caught between two writes now and then: its
    // whole records are read (tempsrun says it has not ended). A record cut
    // short in any other run is a fault of the file.
    size_t nt = dades.size() / registre;
    if (dades.size() % registre && (nt == 0 || acabament(dir).final != "encurs"))
        throw ErrorEina(dir + "/morvask.dat holds " + std::to_string(dades.size()) + " bytes, not a whole number of " +
                        std::to_string(c.y.n) + " x " + std::to_string(c.x.n) + " records");
    try {
        e.temps = tempsrun(dir + "/morvask.run", "morvask.dat", c, nt, dt, dtdonat, inicidonat);
    } catch (const std::runtime_error& x) {
        throw ErrorEina(x.what());
    }
    // GrADS counts a time axis in minutes in 32 bits: past that its maps
    // come out blank.
    const long RELLOTGE = 2147483647;
    if (e.temps.dt > RELLOTGE || (nt > 1 && nt - 1 > static_cast<size_t>(RELLOTGE / e.temps.dt)))
        throw ErrorEina("the " + std::to_string(nt) + " records of " + dir + "/morvask.dat, " +
                        std::to_string(e.temps.dt) +
                        " minutes apart, reach past what GrADS counts: (records - 1) x time step must be at most " +
                        std::to_string(RELLOTGE) + " minutes (about 4083 years)");
    for (const std::string& a : e.temps.avisos) avis(a);
    if (e.temps.grads.empty()) throw ErrorEina(dir + "/morvask.ctl has no TDEF line");
    std::string cami = dir + "/morvask-temps.ctl";
    if (!substituirnom(cami.c_str(), textemps(c, e.temps))) throw ErrorEina("cannot write " + cami);
    return e;
}

}  // namespace morvask::eines
