// The page's side of the table of options, for web/construir:
//   morvask-opcions pagina PLANTILLA   the page: PLANTILLA with its line
//                                      "<!-- preguntes ... -->" replaced by
//                                      the form's questions, and its line
//                                      "<!-- versio ... -->" by a footer
//                                      with the program's version
//   morvask-opcions json               what pagina.js reads of them: each
//                                      question's control, its form, when
//                                      it is asked, a count's threshold
//   morvask-opcions malla              the largest grid the program takes,
//                                      for the page's estimate of
//                                      morvask.dat before a run
//   morvask-opcions constants          the band of heights of a physical
//                                      level (tools/comu/fisic.h) and the
//                                      most sweeps of a solve, for the
//                                      page's marks and its progress
// The page is built from the table, so that it asks what the dialogue
// asks, in its order, with its answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/graella.h"
#include "base/taulaopcions.h"
#include "base/versio.h"
#include "model/relaxacio.h"
#include "tools/comu/fisic.h"

namespace morvask::web {

// The page reads the table of options, which is base's.
using namespace morvask::base;

namespace {

std::string html(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else if (c == '"')
            r += "&quot;";
        else
            r += c;
    }
    return r;
}

std::string json(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

// The settings the form starts at, each control at its initial answer.
Opcions inicials() {
    Opcions o;
    for (const Pregunta& p : preguntes()) {
        if (!espregunta(p, o)) continue;
        const Resposta* a = respostatecla(p, p.control.inicial[0]);
        if (p.forma == Forma::compte)
            posa(o, *opcio(p.opcio), std::atoi(p.control.inicial));
        else if (a)
            posa(o, *opcio(p.opcio), a->valor);
    }
    return o;
}

// A list starts at its initial answer, shown first, then the others in
// the table's order.
std::string llista(const Pregunta& p) {
    std::string s = "<select id=\"" + html(p.control.id) + "\">";
    const Resposta* inicial = respostatecla(p, p.control.inicial[0]);
    auto element = [&](const Resposta& a) {
        std::string text =
            p.forma == Forma::menu ? std::string(1, a.tecla) + " - " + a.etiqueta : std::string(1, a.tecla);
        s += "<option value=\"" + html(std::string(1, a.tecla)) + "\">" + html(text) + "</option>";
    };
    if (inicial) element(*inicial);
    for (int k = 0; k < nrespostes(p); k++)
        if (&p.respostes[k] != inicial) element(p.respostes[k]);
    return s + "</select>";
}

std::string formulari() {
    const Opcions inici = inicials();
    std::string s;
    const char* grup = nullptr;
    for (const Pregunta& p : preguntes()) {
        const char* nou = p.control.grup;
        if (grup && (!nou || std::strcmp(nou, grup) != 0)) s += "</div>\n";
        if (nou && (!grup || std::strcmp(nou, grup) != 0))
            s += "<div id=\"" + html(nou) + "\"" + (espregunta(p, inici) ? "" : " class=\"amagat\"") + ">\n";
        grup = nou;
        s += "<label><span class=\"pregunta\">" + html(titol(p)) + "</span>\n";
        if (p.forma == Forma::compte)
            s += "<input type=\"number\" id=\"" + html(p.control.id) + "\" min=\"" + std::to_string(p.control.minim) +
                 "\" value=\"" + html(p.control.inicial) + "\">\n";
        else
            s += llista(p) + "\n";
        s += "<span class=\"glossa\">" + html(p.control.glossa) + "</span></label>\n";
    }
    if (grup) s += "</div>\n";
    return s;
}

// The control and the answer of the question that asks option `clau` the
// value `v`.
std::string condicio(const char* clau, double v) {
    for (const Pregunta& p : preguntes())
        if (std::strcmp(p.opcio, clau) == 0)
            if (const Resposta* a = respostavalor(p, v))
                return "{\"control\": " + json(p.control.id) + ", \"resposta\": " + json(std::string(1, a->tecla)) +
                       "}";
    std::fprintf(stderr, "morvask-opcions: no question asks %s the value %g\n", clau, v);
    std::exit(1);
}

std::string textjson() {
    std::string s = "[\n";
    for (const Pregunta& p : preguntes()) {
        const char* forma = p.forma == Forma::menu ? "menu" : p.forma == Forma::compte ? "compte" : "sino";
        s += std::string(&p == preguntes().begin() ? "" : ",\n") + "  {\"control\": " + json(p.control.id) +
             ", \"forma\": " + json(forma);
        if (p.forma == Forma::compte) s += ", \"llindar\": " + std::to_string(p.llindar);
        if (p.control.grup) s += ", \"grup\": " + json(p.control.grup);
        if (p.si) s += ", \"si\": " + condicio(p.si, p.sivalor);
        s += "}";
    }
    return s + "\n]\n";
}

int pagina(const char* cami) {
    FILE* f = std::fopen(cami, "r");
    if (!f) {
        std::fprintf(stderr, "morvask-opcions: cannot read %s\n", cami);
        return 1;
    }
    std::string text, l;
    int c;
    bool posat = false, versionat = false;
    while ((c = std::getc(f)) != EOF) {
        l += static_cast<char>(c);
        if (c != '\n') continue;
        const bool marca = l.compare(0, 14, "<!-- preguntes") == 0;
        const bool peu = l.compare(0, 11, "<!-- versio") == 0;
        text += marca ? formulari() : peu ? "<footer class=\"glossa\">morvask " + html(versio()) + "</footer>\n" : l;
        posat = posat || marca;
        versionat = versionat || peu;
        l.clear();
    }
    std::fclose(f);
    for (auto [vist, linia] : {std::pair{posat, "preguntes"}, std::pair{versionat, "versio"}})
        if (!vist) {
            std::fprintf(stderr, "morvask-opcions: %s has no line <!-- %s -->\n", cami, linia);
            return 1;
        }
    std::fputs((text + l).c_str(), stdout);
    return 0;
}

}  // namespace
}  // namespace morvask::web

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "pagina") == 0) return morvask::web::pagina(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "json") == 0) {
        std::fputs(morvask::web::textjson().c_str(), stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "malla") == 0) {
        std::printf("{\"maxpunts\": %d}\n", morvask::base::MAXPUNTS);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "constants") == 0) {
        std::printf("{\"alcadaminima\": %.9g, \"alcadamaxima\": %.9g, \"maxescombrades\": %d}\n",
                    static_cast<double>(morvask::eines::ALCADAMINIMA),
                    static_cast<double>(morvask::eines::ALCADAMAXIMA), morvask::model::MAXESCOMBRADES);
        return 0;
    }
    std::fputs("usage: morvask-opcions pagina PLANTILLA | json | malla | constants\n", stderr);
    return 2;
}
