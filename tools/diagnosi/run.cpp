#include "tools/diagnosi/run.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "io/acabament.h"
#include "io/dades.h"
#include "io/fitxers.h"
#include "io/resum.h"
#include "io/temps.h"
#include "tools/comu/error.h"
#include "tools/comu/fitxersrun.h"

namespace morvask::eines {

namespace {

// The rotation multiplier of the run; 1 without morvask.run or without a
// value that reads (tempsrun has already refused a file it cannot read).
double rotacio(const std::string& dir) {
    std::string text;
    if (!llegirfitxerresum(dir + "/morvask.run", text)) return 1;
    Resum absent;
    absent.nf = 1;
    return llegirresum(text, absent).resum.nf;
}

}  // namespace

Nivells llegirnivells(const std::string& dir) {
    Nivells r;
    FitxersRun f = llegirfitxersrun(dir);
    r.dades = std::move(f.dades);
    const Ctl& c = f.ctl;
    size_t registre = static_cast<size_t>(c.x.n) * c.y.n * 4;
    if (r.dades.empty()) throw ErrorEina(dir + "/morvask.dat is empty");
    // A run still going is caught between two writes now and then: its
    // whole records are read. A record cut short in any other run is a
    // fault of the file.
    r.n = r.dades.size() / registre;
    if (r.dades.size() % registre && (r.n == 0 || acabament(dir).final != "encurs"))
        throw ErrorEina(dir + "/morvask.dat holds " + std::to_string(r.dades.size()) +
                        " bytes, not a whole number of " + std::to_string(c.y.n) + " x " + std::to_string(c.x.n) +
                        " records");
    Temps t;
    try {
        t = tempsrun(dir + "/morvask.run", "morvask.dat", c, r.n, 15, "", "");
    } catch (const std::runtime_error& x) {
        throw ErrorEina(x.what());
    }
    r.g.cols = c.x.n, r.g.lon1 = c.x.inici, r.g.dlon = c.x.pas;
    r.g.files = c.y.n, r.g.lat1 = c.y.inici, r.g.dlat = c.y.pas;
    r.rotacio = rotacio(dir);
    r.dt = t.dt;
    r.datat = t.datat;
    r.inici = t.inici;
    r.avisos = t.avisos;
    return r;
}

std::vector<Diagnosi> diagnostica(const Nivells& r) {
    std::vector<double> w = pesos(r.g);
    std::vector<Diagnosi> d;
    std::vector<float> z1 = llegirregistre(r.dades, r.g.files, r.g.cols, 0);
    for (size_t k = 0; k < r.n; k++) {
        std::vector<float> z = k ? llegirregistre(r.dades, r.g.files, r.g.cols, static_cast<long>(k)) : z1;
        d.push_back(diagnosi(r.g, w, r.rotacio, z.data(), z1.data()));
    }
    return d;
}

}  // namespace morvask::eines
