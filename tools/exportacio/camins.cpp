#include "tools/exportacio/camins.h"

#include <cerrno>
#include <vector>

#include "io/fitxers.h"
#include "io/sortides.h"
#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

// The run writes its files side by side.
std::string alcostat(const std::string& cami, const char* nom) {
    size_t barra = cami.rfind('/');
    return (barra == std::string::npos ? "" : cami.substr(0, barra + 1)) + nom;
}

}  // namespace

Camins camins(const Demanda& o) {
    Camins c;
    c.ctl = o.ctl;
    c.dat = o.dat.empty() ? alcostat(o.ctl, "morvask.dat") : o.dat;
    c.run = alcostat(c.dat, "morvask.run");
    c.sortida = o.sortida;
    c.temps = alcostat(o.ctl, "morvask-temps.ctl");

    // Neither output may be a file that is read, nor any file of the run,
    // under any name.
    std::vector<Intocable> intocables = {{c.ctl, "an input"}, {c.dat, "an input"}, {c.run, "an input"}};
    for (const std::string& carpeta : {carpetade(c.ctl), carpetade(c.dat), carpetade(destinacio(c.sortida))})
        for (const Intocable& i : fitxersdelarun(carpeta)) intocables.push_back(i);
    std::string perque = perquenoescriure(c.sortida, intocables);
    if (perque.empty()) perque = perquenoescriure(c.temps, intocables);
    if (perque.empty())
        perque = perquenoescriure(c.sortida, {{c.temps, "also the descriptor with the run's time axis"}});
    if (!perque.empty()) throw ErrorEina(perque + ": choose another output file");
    // A folder in the place of the second output would stop the tool
    // after the first.
    if (!potsubstituirnom(c.temps.c_str())) throw ErrorEina("cannot write " + c.temps + ": " + motiulectura(errno, ""));
    return c;
}

}  // namespace morvask::eines
