#include "tools/importacio/escriptura.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "io/fitxers.h"
#include "io/horainici.h"
#include "io/sortides.h"
#include "tools/comu/error.h"

namespace morvask::eines {

Desti preparardesti(const std::string& sortida, const std::string& entrada) {
    Desti d;
    d.sortida = sortida;
    std::error_code ec;
    std::filesystem::file_status estat = std::filesystem::symlink_status(sortida, ec);
    d.especial = std::filesystem::exists(estat) && !std::filesystem::is_regular_file(estat);
    d.informe = d.especial ? stderr : stdout;
    size_t barra = sortida.rfind('/');
    d.camiinici = (barra == std::string::npos ? "" : sortida.substr(0, barra + 1)) + "morvask.inici";

    // The field goes to a run's folder, as its morvask.txt, but over no
    // other file of a run, nor over the input.
    std::vector<Intocable> intocables = {{entrada, "the input"}};
    for (const std::string& c : {carpetade(sortida), carpetade(destinacio(sortida))})
        for (const Intocable& i : fitxersdelarun(c, "morvask.txt")) intocables.push_back(i);
    std::string refus = perquenoescriure(sortida, intocables);
    if (refus.empty() && !d.especial) refus = perquenoescriure(d.camiinici, {{entrada, "the input"}});
    if (!refus.empty()) throw ErrorEina(refus + ": choose another output file");
    // Nor may the time of the analysis fail after the field is written,
    // nor take the place of a folder.
    if (!d.especial && !potsubstituirnom(d.camiinici.c_str()))
        throw ErrorEina("cannot write " + d.camiinici + ": " + motiulectura(errno, ""));
    return d;
}

void escriurecamp(const Desti& d, const Caixa& c, const Camp& camp, const std::string& nomvar) {
    char linia[256];
    std::snprintf(linia, sizeof linia, "%zu\n%g\n%g\n%zu\n%g\n%g\n", camp.cols, c.lon0, c.dlon, camp.files, c.lat0,
                  c.dlat);
    std::string text = linia;
    for (double v : camp.z) {
        std::snprintf(linia, sizeof linia, "%.1f\n", v);
        text += linia;
    }
    // A file is replaced whole, so that a full disk leaves an earlier
    // field as it was; a FIFO, a terminal or a device takes the stream.
    Identitat id;
    bool flux = examinar(d.sortida.c_str(), id) && !id.normal, escrit;
    if (flux) {
        FILE* sortidaf = std::fopen(d.sortida.c_str(), "w");
        escrit = sortidaf && std::fwrite(text.data(), 1, text.size(), sortidaf) == text.size();
        escrit = sortidaf && std::fclose(sortidaf) == 0 && escrit;
    } else {
        if (!examinar(d.sortida.c_str(), id)) id = Identitat();
        escrit = substituir(destinacio(d.sortida).c_str(), text, id);
    }
    if (!escrit) throw ErrorEina("cannot write " + d.sortida + ": " + std::strerror(errno));
    std::fprintf(d.informe, "%s: %s, %zu rows from %g by %g, %zu columns from %g by %g\n", d.sortida.c_str(),
                 nomvar.c_str(), camp.files, c.lat0, c.dlat, camp.cols, c.lon0, c.dlon);
}

void escriureinici(const Desti& d, const Posicio& p) {
    if (d.especial) {
        std::fprintf(stderr,
                     "morvask-import: warning: %s does not name a regular file, so no morvask.inici goes beside it%s\n",
                     d.sortida.c_str(), p.analisi.empty() ? "" : ("; the analysis is of " + p.analisi).c_str());
        return;
    }
    // A morvask.inici of an earlier import must not date this analysis.
    std::remove(d.camiinici.c_str());
    if (p.analisi.empty()) {
        std::fprintf(stderr,
                     "morvask-import: warning: the time of the analysis is unknown (%s), so %s is not written and "
                     "the forecast takes the descriptor's start\n",
                     p.perque.c_str(), d.camiinici.c_str());
        return;
    }
    if (!escriurehorainici(d.camiinici.c_str(), p.analisi)) throw ErrorEina("cannot write " + d.camiinici);
    std::printf("%s: analysis of %s\n", d.camiinici.c_str(), p.analisi.c_str());
}

}  // namespace morvask::eines
