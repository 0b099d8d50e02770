#include "tools/dibuix/index.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "io/claus.h"
#include "io/resum.h"
#include "tools/comu/fisic.h"
#include "tools/comu/forma.h"
#include "tools/comu/error.h"
#include "tools/comu/pagina.h"
#include "tools/diagnosi/taula.h"
#include "tools/dibuix/carpeta.h"

namespace fs = std::filesystem;

namespace morvask::eines {

std::string enllac(const std::string& cami) {
    std::string r;
    for (unsigned char c : cami) {
        if (std::isalnum(c) && c < 0x80) {
            r += static_cast<char>(c);
        } else if (c == '.' || c == '_' || c == '~' || c == '/' || c == '-') {
            r += static_cast<char>(c);
        } else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            r += b;
        }
    }
    if (r != ".." && r.compare(0, 3, "../") != 0) r = "./" + r;
    return r;
}

namespace {

// The curves of the diagnostics, computed here from the run's files, and
// the link to diagnostics.csv when it is there and not older than the
// data (morvask-diag wrote it for this run).
void diagnostics(const std::string& dir, const std::string& desti, Valors* v) {
    auto& l = v->llistes["diagnosi"];
    v->text["ambdiagnosi"] = v->text["csv"] = "";
    try {
        for (const Diagnosi& d : diagnostica(llegirnivells(dir))) {
            Valors x;
            x.text["mitjana"] = camp(d.mitjana, "%.3f");
            x.text["energia"] = camp(d.energia, "%.6g");
            x.text["enstrofia"] = camp(d.enstrofia, "%.6g");
            x.text["fisic"] = d.fisic ? "1" : "0";
            l.push_back(x);
        }
    } catch (const ErrorEina& x) {
        std::fprintf(stderr, "morvask-plot: warning: no diagnostics on the page: %s\n", x.what());
        l.clear();
        return;
    }
    v->text["ambdiagnosi"] = "1";
    std::error_code e, f;
    std::string csv = dir + "/diagnostics.csv";
    if (fs::is_regular_file(csv, e) && fs::last_write_time(csv, e) >= fs::last_write_time(dir + "/morvask.dat", f) &&
        !e && !f) {
        fs::path a = fs::canonical(csv, e), b = fs::canonical(desti, e);
        if (!e) v->text["csv"] = enllac(a.lexically_relative(b).string());
    }
}

}  // namespace

void escriuindex(Treball& t, const std::string& pr, const std::string& desti) {
    const std::string& dir = t.o.dir;
    // A run of an older program has no record: no settings to show.
    std::string text;
    if (!llegirfitxerresum(dir + "/morvask.run", text) && errno != ENOENT)
        throw Error("cannot read " + dir + "/morvask.run: " + motiufitxerresum(errno));
    Valors v;
    v.llistes["ajustos"];
    std::string inici;
    for (const auto& [clau, valor] : llegirresum(text).vistes) {
        Valors a;
        a.text["clau"] = clau;
        // A tab ends the value shown, as it ends a field of the table.
        a.text["valor"] = valor.substr(0, valor.find('\t'));
        // What the key is, in English; none for a key of another program's run.
        const ClauResum* c = clauresum(clau);
        a.text["glossa"] = c ? c->glossa : "";
        v.llistes["ajustos"].push_back(a);
        if (clau == "inici") inici = valor.substr(0, valor.find('\t'));
    }
    if (!t.r.datat)
        inici.clear();
    else if (!t.o.inici.empty())
        inici = t.o.inici;
    // It goes into a script's string: a time as morvask.run writes it, or none.
    if (!ambforma(inici, "9999-99-99T99:99Z")) inici.clear();
    std::error_code e;
    v.text["carpeta"] = absolut(dir);
    v.text["projeccio"] = pr;
    v.text["darrer"] = std::to_string(t.triats.size() - 1);
    v.text["gif"] = fs::is_regular_file(desti + "/morvask.gif", e) ? "1" : "";
    v.text["mp4"] = fs::is_regular_file(desti + "/morvask.mp4", e) ? "1" : "";
    v.text["nc"] = "";
    if (fs::is_regular_file(dir + "/morvask.nc", e)) {
        fs::path a = fs::canonical(dir + "/morvask.nc", e), b = fs::canonical(desti, e);
        if (!e) v.text["nc"] = enllac(a.lexically_relative(b).string());
    }
    v.text["enllacos"] = v.text["gif"] + v.text["mp4"] + v.text["nc"];
    for (long r : t.triats) {
        Valors f;
        f.text["r"] = std::to_string(r);
        v.llistes["fotogrames"].push_back(f);
    }
    // The frames drawn that are not physical, marked on the slider.
    v.llistes["nofisics"];
    for (size_t k = 0; k < t.triats.size(); k++)
        if (t.propies.count(t.triats[k])) v.llistes["nofisics"].push_back({{{"k", std::to_string(k)}}, {}});
    v.text["nota"] = t.nota;
    std::string avis = primernofisic(t.r.fisics, t.r.final);
    if (!avis.empty()) {
        avis[0] = 'T';
        avis += v.llistes["nofisics"].empty() ? "; no frame here is such a level."
                                              : ". Such frames are marked on the slider and each is drawn on its own "
                                                "colour scale.";
    }
    v.text["avis"] = avis;
    diagnostics(dir, desti, &v);
    v.text["registres"] = std::to_string(t.r.n);
    v.text["dt"] = std::to_string(t.r.dt);
    v.text["inici"] = inici;
    std::string pagina;
    try {
        pagina = omple(plantilla("pagines/run.html"), v);
    } catch (const std::runtime_error& x) {
        throw Error(x.what());
    }
    std::string fitxer = t.feina + "/index.html";
    std::ofstream f(fitxer, std::ios::binary | std::ios::trunc);
    f << pagina;
    f.close();
    if (!f || !porta(fitxer, desti, "index.html")) throw Error("cannot write " + desti + "/index.html");
    std::printf("morvask-plot: page %s/index.html\n", desti.c_str());
    std::fflush(stdout);
}

}  // namespace morvask::eines
