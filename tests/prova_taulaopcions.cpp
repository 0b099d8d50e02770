// README's tables of the answers against the table of options: the
// dialogue's answers, and the experiment settings with the answers they
// give, row by row as README spells them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/taulaopcions.h"
#include "tests/espai.h"

using namespace morvask::proves;

namespace {

// Only spaces are trimmed, not tabs, and a cell that is empty or all spaces comes back as "".
std::string retallat(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The cells of each row of README's table whose header line is `capcalera`.
std::vector<std::vector<std::string>> taulareadme(const std::string& capcalera) {
    std::ifstream f(README_MD);
    std::string l;
    // A header that is never met runs the stream to its end: the reads below then fail and the
    // table comes back empty.
    while (std::getline(f, l) && l != capcalera) {
    }
    std::vector<std::vector<std::string>> files;
    std::getline(f, l);  // the |---| line
    while (std::getline(f, l) && !l.empty() && l[0] == '|') {
        std::vector<std::string> cel;
        // The leading bar is dropped, or each row would start with an empty cell. The closing bar
        // adds none, so "| a | b |" gives two cells.
        std::istringstream s(l.substr(1));
        std::string c;
        while (std::getline(s, c, '|')) cel.push_back(retallat(c));
        files.push_back(cel);
    }
    return files;
}

// The separator goes before every item but the first, so an empty list gives "".
std::string junts(const std::vector<std::string>& v, const std::string& entre) {
    std::string s;
    for (size_t k = 0; k < v.size(); k++) s += (k ? entre : "") + v[k];
    return s;
}

// %g drops trailing zeros, so 30.0 is spelled "30" and 2.5 stays "2.5".
std::string numero(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

// An option's values as an experiment file names them, in their order.
std::vector<std::pair<std::string, double>> valorsexperiment(const Opcio& o) {
    std::vector<std::pair<std::string, double>> v;
    for (const NomValor& n : o.noms)
        if (n.nom) v.push_back({n.nom, n.valor});
    if (!v.empty()) return v;
    // An option without named values takes them from the answers of the questions that set it.
    // Options are matched by address, so `o` must be the table's own entry, as opcio returns it,
    // and not a copy.
    for (const Pregunta& p : preguntes())
        if (opcio(p.opcio) == &o)
            for (int k = 0; k < nrespostes(p); k++) v.push_back({numero(p.respostes[k].valor), p.respostes[k].valor});
    // Ordered by value, whatever order the questions offer their answers in.
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return v;
}

}  // namespace

TEST(TaulaOpcions, RespostesDelReadme) {
    auto files = taulareadme("| question | answers |");
    // The loop below indexes the rows by question, so the counts must agree before it starts. Rows
    // are compared in the table's order.
    ASSERT_EQ(files.size(), preguntes().n);
    size_t i = 0;
    for (const Pregunta& p : preguntes()) {
        const std::vector<std::string>& f = files[i++];
        ASSERT_EQ(f.size(), 2u);
        std::vector<std::string> r;
        for (int k = 0; k < nrespostes(p); k++) {
            const Resposta& a = p.respostes[k];
            // A menu answer always shows words, its gloss or else its label. Other forms show the
            // key alone unless there is a gloss, in brackets.
            if (p.forma == Forma::menu)
                r.push_back(std::string("`") + a.tecla + "` " + (a.glossa ? a.glossa : a.etiqueta));
            else
                r.push_back(std::string("`") + a.tecla + "`" + (a.glossa ? std::string(" (") + a.glossa + ")" : ""));
        }
        std::string respostes;
        if (p.forma == Forma::menu) {
            const Resposta& d = p.respostes[p.predeterminada];
            respostes = junts(r, ", ") + ", anything else " + (d.glossa ? d.glossa : d.etiqueta);
        } else if (p.forma == Forma::compte) {
            respostes = "a whole number; above " + std::to_string(p.llindar) + " it asks `s`/`n` to confirm";
        } else {
            respostes = junts(r, " or ");
        }
        EXPECT_EQ(f[0], p.nom);
        EXPECT_EQ(f[1], respostes) << p.nom;
    }
}

TEST(TaulaOpcions, AjustsDelReadme) {
    // One line for each question: the setting, for which hemispheres
    // (README's word in brackets after the names), its values, and the
    // answers they give. README may give several settings one row.
    using Linia = std::tuple<std::string, std::string, std::string, std::string>;
    // Both sides are flattened to the same kind of line, so that they can be compared whole once
    // sorted.
    std::vector<Linia> readme, taula;
    for (const auto& f : taulareadme("| setting | values | answer |")) {
        ASSERT_EQ(f.size(), 3u);
        std::string noms = f[0], quan;
        size_t parentesi = noms.find(" (");
        if (parentesi != std::string::npos) {
            quan = noms.substr(parentesi + 2);
            // Only the first word in the brackets is kept: "`a`, `b` (nord only)" leaves "nord"
            // here and "`a`, `b`" as the names.
            quan = quan.substr(0, quan.find_first_of(" )"));
            noms.erase(parentesi);
        }
        // A remark in brackets after the answers is not compared; without one the whole cell is
        // kept.
        std::string respostes = f[2].substr(0, f[2].find(" ("));
        std::istringstream s(noms);
        std::string nom;
        while (std::getline(s, nom, ',')) {
            nom = retallat(nom);
            ASSERT_TRUE(nom.size() > 2 && nom.front() == '`' && nom.back() == '`') << f[0];
            readme.emplace_back(nom.substr(1, nom.size() - 2), quan, f[1], respostes);
        }
    }
    for (const Pregunta& p : preguntes()) {
        const Opcio& o = *opcio(p.opcio);
        std::string quan;
        // A question that depends on another option is labelled with the name of the value that
        // option must have; an unconditional one keeps "", like a README row without brackets.
        if (p.si)
            for (const auto& v : valorsexperiment(*opcio(p.si)))
                if (v.second == p.sivalor) quan = v.first;
        std::vector<std::string> valors, tecles;
        for (const auto& v : valorsexperiment(o)) {
            valors.push_back(v.first);
            const Resposta* r = respostavalor(p, v.second);
            // A value that no answer gives still adds "none", which keeps the keys in step with
            // the values.
            tecles.push_back(r ? std::string("`") + r->tecla + "`" : "none");
        }
        if (p.forma == Forma::compte)
            taula.emplace_back(o.nom, quan, std::string(o.unitat) + ", " + std::to_string(o.minim) + " or more",
                               "the number; above " + std::to_string(p.llindar) + " also `s`");
        else
            taula.emplace_back(o.nom, quan, junts(valors, ", ") + (o.unitat ? std::string(" (") + o.unitat + ")" : ""),
                               junts(tecles, ", "));
    }
    // Sorting makes README's row order irrelevant, while a missing or repeated line still shows as
    // a difference.
    std::sort(readme.begin(), readme.end());
    std::sort(taula.begin(), taula.end());
    EXPECT_EQ(readme, taula);
}
