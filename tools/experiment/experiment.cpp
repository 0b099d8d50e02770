/*
 * Turns the text of an experiment into checked members, writes the answers each member gives to
 * the program's dialogue, and scores fields against each other. llegirexperiment reads line by
 * line and hands the settings to aplica, which checks them against the tables of options and
 * questions; preset writes text in the same format. respostes walks the same questions to answer
 * them. For scoring, llegircamp and registre supply the fields, mateixamalla compares their grids,
 * and puntua computes the scores that numero writes as text.
 */
#include "tools/experiment/experiment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "base/taulaopcions.h"
#include "io/camp.h"
#include "io/dades.h"

namespace morvask::experiment {

namespace {

// Trimming \r as well lets lines that end in CR LF read like the others; text that is all blanks
// gives an empty string.
std::string retallat(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> paraules(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> p;
    std::string w;
    while (in >> w) p.push_back(w);
    return p;
}

// Takes digits only, so signs, blanks and decimals are refused, and at most nine of them, so that
// the number fits in any long. Leading zeros pass: 007 is 7. On failure *n is left as it was.
bool enter(const std::string& s, long* n) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    *n = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

struct Valor {
    std::string nom;
    double valor;
};

// An option's values as the file names them, in their order: its named
// values, or those of its menu as "%g" writes them, in increasing order.
std::vector<Valor> valors(const Opcio& o) {
    std::vector<Valor> v;
    for (const NomValor& n : o.noms)
        if (n.nom) v.push_back({n.nom, n.valor});
    if (!v.empty()) return v;
    for (const Pregunta& p : preguntes())
        if (opcio(p.opcio) == &o)
            for (int k = 0; k < nrespostes(p); k++) {
                char t[32];
                std::snprintf(t, sizeof t, "%g", p.respostes[k].valor);
                v.push_back({t, p.respostes[k].valor});
            }
    std::sort(v.begin(), v.end(), [](const Valor& a, const Valor& b) { return a.valor < b.valor; });
    return v;
}

// "a, b or c".
std::string obe(const std::vector<std::string>& v, const char* darrer) {
    std::string s;
    for (size_t k = 0; k < v.size(); k++) s += (k == 0 ? "" : k + 1 == v.size() ? darrer : ", ") + v[k];
    return s;
}

// The value of setting `o` written `v`; false when it is none of its values.
// A count and a whole menu read their number (leading zeros and all), a
// real menu its values as named, after dropping the option's suffix.
bool llegeix(const Opcio& o, const std::string& v, double* x) {
    long n = 0;
    if (o.maxim > 0) {
        if (!enter(v, &n) || n < o.minim || n > o.maxim) return false;
        *x = static_cast<double>(n);
        return true;
    }
    // By name the text itself must match, so on an unnamed real menu the value 0.5 is found as 0.5
    // but not as 0.50; by number 060 equals 60. The suffix matters only to the match by name,
    // since enter has already refused a number with anything after it.
    const bool pernom = o.noms[0].nom || !o.enter;
    if (!pernom && !enter(v, &n)) return false;
    std::string w = v;
    const size_t sufix = o.sufix ? std::strlen(o.sufix) : 0;
    if (sufix && w.size() >= sufix && w.compare(w.size() - sufix, sufix, o.sufix) == 0) w.erase(w.size() - sufix);
    for (const Valor& c : valors(o))
        if (pernom ? w == c.nom : static_cast<double>(n) == c.valor) {
            *x = c.valor;
            return true;
        }
    return false;
}

// What is wrong with `v` for setting `o`.
std::string errorvalor(const Opcio& o, const std::string& v) {
    if (o.maxim > 0)
        return std::string(o.nom) + " is a whole number of " + o.unitat + " from " + std::to_string(o.minim) + " to " +
               std::to_string(o.maxim) + ", not '" + v + "'";
    std::vector<std::string> noms;
    for (const Valor& c : valors(o)) noms.push_back(c.nom);
    return std::string(o.nom) + " is " + obe(noms, " or ") + (o.unitat ? std::string(" ") + o.unitat : "") + ", not '" +
           v + "'";
}

// The value of setting `o` in `x`, as the file writes it.
std::string textvalor(const Opcio& o, const Opcions& x) {
    const double v = valor(x, o);
    for (const NomValor& n : o.noms)
        if (n.nom && n.valor == v) return n.nom;
    if (o.enter) return std::to_string(x.*o.enter);
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

// Whether the dialogue asks anything of setting `o` for settings `x`.
bool preguntada(const Opcio& o, const Opcions& x) {
    for (const Pregunta& p : preguntes())
        if (opcio(p.opcio) == &o && espregunta(p, x)) return true;
    return false;
}

// Applies "key=value ..." to a member's settings; returns what is wrong, or "".
std::string aplica(Opcions& x, const std::string& text) {
    // Settings apply from left to right, so the last of a repeated key wins. Blanks around '='
    // split a setting into separate words, which are refused. An error leaves the earlier settings
    // already in x, so the caller must discard it, as llegirexperiment does by throwing.
    for (const std::string& p : paraules(text)) {
        size_t igual = p.find('=');
        if (igual == std::string::npos || igual == 0) return "'" + p + "' is not key=value";
        std::string k = p.substr(0, igual), v = p.substr(igual + 1);
        const Opcio* o = nullptr;
        for (const Opcio& op : opcions())
            if (k == op.nom) o = &op;
        if (!o) {
            std::vector<std::string> noms;
            for (const Opcio& op : opcions()) noms.push_back(op.nom);
            return "unknown setting '" + k + "' (" + obe(noms, ", ") + ")";
        }
        double nou;
        if (!llegeix(*o, v, &nou)) return errorvalor(*o, v);
        posa(x, *o, nou);
    }
    return "";
}

// What is wrong with a member whose settings give a value to a setting
// that its dialogue does not ask (sign and equator for one hemisphere), or "".
std::string noaplicable(const Membre& m) {
    // Only a value that differs from a default Opcions counts as given, so writing out the default
    // of a setting that is not asked passes.
    bool donat = false;
    for (const Opcio& o : opcions())
        donat = donat || (valor(m.opcions, o) != valor(Opcions(), o) && !preguntada(o, m.opcions));
    if (!donat) return "";
    // The message names all the settings that are not asked, not just the one that was changed,
    // and takes the first condition found among their questions.
    std::vector<std::string> noms;
    const Pregunta* condicio = nullptr;
    for (const Opcio& o : opcions()) {
        if (preguntada(o, m.opcions)) continue;
        noms.push_back(o.nom);
        for (const Pregunta& p : preguntes())
            if (!condicio && opcio(p.opcio) == &o && p.si) condicio = &p;
    }
    if (!condicio) throw std::logic_error("no question asks " + noms[0]);
    const Opcio& si = *opcio(condicio->si);
    // A copy, set to the value that the condition wants, lets textvalor write that value in the
    // file's own words while the member stays as it is.
    Opcions quan = m.opcions;
    posa(quan, si, condicio->sivalor);
    return obe(noms, " and ") + " apply to " + textvalor(si, quan) + " " + si.nom + " only (member '" + m.nom + "')";
}

// The name becomes a folder under membres, so a slash must not pass, and refusing a leading '.'
// rules out '.' and '..'. The cast is needed because std::isalnum is undefined for negative char
// values.
bool nomvalid(const std::string& n) {
    if (n.empty() || n.size() > 40 || n == "persistence" || n[0] == '.' || n[0] == '-') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

Experiment llegirexperiment(const std::string& text, const std::string& nom) {
    Experiment e;
    // The settings that the next member starts from. A defaults line builds on those before it and
    // leaves the members already read as they were.
    Opcions base = opcionsexperiment();
    std::unordered_set<std::string> noms;  // a set, so that a million members read in linear time
    std::istringstream in(text);
    std::string linia;
    int n = 0;
    // This always throws, so the code after a call can rely on what was just checked. It captures
    // n by reference and so reports the line being read.
    auto error = [&](const std::string& que) { throw std::runtime_error(nom + ":" + std::to_string(n) + ": " + que); };
    auto entrada = [&](const std::string& v) {
        std::vector<std::string> p = paraules(v);
        if (p.empty()) error("no file named");
        Entrada f{p[0], std::vector<std::string>(p.begin() + 1, p.end())};
        for (const std::string& o : f.opcions)
            if (o == "-o" || o == "--help") error("'" + o + "' is not for morvask-import here: the tool sets it");
        return f;
    };
    auto hores = [&](const std::string& v, const char* que) {
        // 24h gives 24 and 0h gives 0; a bare 24, 1.5h and anything over 100000h are refused.
        long h = 0;
        if (v.size() < 2 || v.back() != 'h' || !enter(v.substr(0, v.size() - 1), &h) || h > 100000)
            error(std::string(que) + " needs a lead in whole hours, such as 24h, not '" + v + "'");
        return static_cast<int>(h);
    };
    while (std::getline(in, linia)) {
        n++;
        std::string l = retallat(linia);
        if (l.empty() || l[0] == '#') continue;
        size_t dospunts = l.find(':'), igual = l.find('=');
        std::string cap = paraules(l)[0];
        if (cap.back() == ':') cap.pop_back();
        // The first word is tested before any '=' is considered, because member and defaults lines
        // hold '=' in their settings, while a title may hold a colon.
        if (cap == "member" || cap == "defaults") {
            if (dospunts == std::string::npos) error("'" + cap + "' needs a colon before the settings");
            std::vector<std::string> p = paraules(l.substr(0, dospunts));
            Membre m;
            m.opcions = base;
            if (cap == "member") {
                if (p.size() != 2) error("a member line is: member NAME: settings");
                m.nom = p[1];
                if (!nomvalid(m.nom))
                    error("'" + m.nom +
                          "' cannot name a member: letters, digits, '_', '-' and '.', at most 40, "
                          "and not 'persistence'");
                if (!noms.insert(m.nom).second) error("a second member named '" + m.nom + "'");
            } else if (p.size() != 1) {
                error("a defaults line is: defaults: settings");
            }
            std::string que = aplica(m.opcions, l.substr(dospunts + 1));
            if (!que.empty()) error(que);
            if (cap == "defaults") {
                base = m.opcions;
                continue;
            }
            // Checked on the finished member and not on a defaults line, whose settings may become
            // applicable through what a later member sets.
            que = noaplicable(m);
            if (!que.empty()) error(que);
            e.membres.push_back(membre(m.nom, m.opcions));
        } else if (igual != std::string::npos) {
            // The split is at the first '=', so the value may contain more of them.
            std::string k = retallat(l.substr(0, igual)), v = retallat(l.substr(igual + 1));
            std::vector<std::string> kp = paraules(k);
            if (k == "analysis") {
                // entrada refuses an empty value, so an empty cami can only mean that no analysis
                // has been read yet.
                if (!e.analisi.cami.empty()) error("a second analysis");
                e.analisi = entrada(v);
            } else if (kp.size() == 2 && kp[0] == "verify") {
                Verificacio ver{hores(kp[1], "verify"), entrada(v)};
                for (const Verificacio& o : e.verificacions)
                    if (o.hores == ver.hores) error("a second verifying analysis at " + kp[1]);
                e.verificacions.push_back(ver);
            } else if (k == "title") {
                // A repeated title or maps line replaces the earlier one, whereas a second
                // analysis, or a second verify at the same lead, is an error.
                e.titol = v;
            } else if (k == "maps") {
                e.mapes = hores(v, "maps");
            } else {
                error("unknown key '" + k + "' (analysis, verify NNh, title, maps)");
            }
        } else {
            error("not understood: '" + l + "' (key = value, member NAME: settings, or defaults: settings)");
        }
    }
    n = 0;
    if (e.analisi.cami.empty()) error("no analysis = FILE line");
    if (e.membres.empty()) error("no member lines");
    std::sort(e.verificacions.begin(), e.verificacions.end(),
              [](const Verificacio& a, const Verificacio& b) { return a.hores < b.hores; });
    return e;
}

// dt, nivells and rotacio are taken from the settings here, so changing m.opcions afterwards would
// leave them out of step; build the member again instead.
Membre membre(const std::string& nom, const Opcions& o) {
    Membre m;
    m.nom = nom;
    m.opcions = o;
    m.dt = o.dtmin;
    m.nivells = o.nintervals;
    m.rotacio = textvalor(*opcio("nf"), o);
    return m;
}

Opcions opcionsexperiment() {
    Opcions x;
    for (const Opcio& o : opcions()) posa(x, o, o.experiment);
    return x;
}

std::string textmembre(const Membre& m) {
    // The settings that the dialogue asks of this member.
    std::string s;
    // Uses the key=value form that aplica reads, in the order of the options table.
    for (const Opcio& o : opcions())
        if (preguntada(o, m.opcions)) s += std::string(s.empty() ? "" : " ") + o.nom + "=" + textvalor(o, m.opcions);
    return s;
}

std::string preset(const std::string& quin, const std::string& analisi, const std::vector<std::string>& verificacions,
                   const std::string& base, int hores) {
    struct Varia {
        std::string nom, ajust;
    };
    std::vector<Varia> v;
    int dt = 60;
    if (quin == "rotation") {
        v = {{"x1", "rotation=1"},
             {"x0.25", "rotation=0.25"},
             {"x0.5", "rotation=0.5"},
             {"x2", "rotation=2"},
             {"x4", "rotation=4"}};
    } else if (quin == "filter") {
        v = {{"filter", "filter=on"}, {"nofilter", "filter=off"}};
    } else if (quin == "timestep") {
        // Each reaches the same lead: one level more than its steps.
        for (int d : {60, 30, 15})
            v.push_back({"dt" + std::to_string(d),
                         "dt=" + std::to_string(d) + " levels=" + std::to_string(hores * 60 / d + 1)});
    } else {
        throw std::runtime_error("no preset '" + quin + "' (rotation, filter, timestep)");
    }
    std::string s = "# morvask-experiment --preset " + quin + "\ntitle = " + quin + "\nanalysis = " + analisi + "\n";
    for (const std::string& ver : verificacions) s += "verify " + ver + "\n";
    // For 24 hours the defaults ask for 24 * 60 / 60 + 1 = 25 levels, and the timestep members for
    // 25, 49 and 97. base comes after the preset's own defaults and so overrides them, but a
    // member's own settings still win over base.
    s += "defaults: dt=" + std::to_string(dt) + " levels=" + std::to_string(hores * 60 / dt + 1) +
         " rotation=1 hemispheres=one filter=on" + (base.empty() ? "" : " " + base) + "\n";
    for (const Varia& x : v) s += "member " + x.nom + ": " + x.ajust + "\n";
    return s;
}

std::string respostes(const Membre& m) {
    // The questions in the dialogue's order, each answer a line; a count
    // above the threshold also confirms itself.
    std::string r;
    for (const Pregunta& p : preguntes()) {
        // What is skipped here must match what the dialogue skips: a line too many or too few
        // would shift the later answers onto the wrong questions.
        if (!espregunta(p, m.opcions)) continue;
        const Opcio& o = *opcio(p.opcio);
        const double v = valor(m.opcions, o);
        if (p.forma == Forma::compte) {
            r += textvalor(o, m.opcions) + "\n";
            // The test is strict, so a count equal to the threshold gets no confirming line.
            if (v > p.llindar) r += "s\n";
            continue;
        }
        const Resposta* a = respostavalor(p, v);
        if (!a) throw std::logic_error("no answer for " + textvalor(o, m.opcions));
        r += std::string(1, a->tecla) + "\n";
    }
    return r;
}

Camp llegircamp(const std::string& text, const std::string& nom) {
    // The program's own reader and output rule, so that a verifying field
    // is read exactly as an analysis is.
    std::vector<char> bytes(text.begin(), text.end());
    // fmemopen may refuse a size of zero, so empty text is read from /dev/null instead. The stream
    // reads straight from bytes, which must outlive it.
    FILE* f = bytes.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes.data(), bytes.size(), "r");
    if (!f) throw std::runtime_error(nom + ": cannot be read");
    Malla m;
    std::vector<float> buf(MIDABUF);
    char missatge[256];
    const bool ok = llegirentrada(f, m, buf.data(), missatge, sizeof missatge);
    // Closed before the result is tested, so that the throw below does not leak the stream.
    std::fclose(f);
    if (!ok) throw std::runtime_error(nom + ": not a field the program reads (" + missatge + ")");
    Camp c;
    c.malla = m;
    const size_t n = static_cast<size_t>(m.cols) * m.files;
    c.z.resize(n);
    // The reader's points start at buf[1], while c.z starts at 0.
    for (size_t k = 0; k < n; k++) c.z[k] = valorsortida(buf[k + 1]);
    return c;
}

bool mateixamalla(const Camp& a, const Camp& b) {
    const Malla &m = a.malla, &n = b.malla;
    // The comparison is exact, with no tolerance: headers that differ in the last bit of a spacing
    // count as different grids.
    return m.cols == n.cols && m.files == n.files && m.hdr.lon1 == n.hdr.lon1 && m.hdr.dlon == n.hdr.dlon &&
           m.hdr.lat1 == n.hdr.lat1 && m.hdr.dlat == n.hdr.dlat;
}

std::vector<double> registre(const std::string& dades, int files, int cols, int r) {
    std::vector<float> z = llegirregistre(dades, files, cols, r);
    return std::vector<double>(z.begin(), z.end());
}

// Scores the field F against V over the interior points, each weighted by the cosine of its
// latitude; A0 is the field from which the changes in both are measured. All three must hold files
// * cols values, row after row on camp's grid, since at checks no bounds. Edge rows and columns
// are left out because the differences across a point need both neighbours, and columns do not
// wrap round.
Puntuacio puntua(const Camp& camp, const std::vector<double>& F, const std::vector<double>& V,
                 const std::vector<double>& A0) {
    const Malla& m = camp.malla;
    const double NaN = std::nan("");
    const double GRAU = std::acos(-1.0) / 180;
    auto at = [&](const std::vector<double>& x, int i, int j) { return x[(i - 1) * m.cols + (j - 1)]; };
    double sw = 0, se = 0, se2 = 0, snum = 0, sden = 0, sa = 0, sb = 0;
    for (int i = 2; i <= m.files - 1; i++) {
        double w = std::cos((static_cast<double>(m.hdr.lat1) + (i - 1) * static_cast<double>(m.hdr.dlat)) * GRAU);
        for (int j = 2; j <= m.cols - 1; j++) {
            double e = at(F, i, j) - at(V, i, j);
            sw += w;
            se += w * e;
            se2 += w * e * e;
            // These feed the S1 score, the error in the gradients relative to the larger gradient.
            // With fx = 30, vx = 20, fy = 0 and vy = 10, a point adds 10 + 10 = 20 to snum and 30
            // + 10 = 40 to sden, each times w; alone it would score 50.
            double fx = at(F, i, j + 1) - at(F, i, j - 1), vx = at(V, i, j + 1) - at(V, i, j - 1);
            double fy = at(F, i + 1, j) - at(F, i - 1, j), vy = at(V, i + 1, j) - at(V, i - 1, j);
            snum += w * (std::fabs(fx - vx) + std::fabs(fy - vy));
            sden += w * (std::max(std::fabs(fx), std::fabs(vx)) + std::max(std::fabs(fy), std::fabs(vy)));
            sa += w * (at(F, i, j) - at(A0, i, j));
            sb += w * (at(V, i, j) - at(A0, i, j));
        }
    }
    Puntuacio p{NaN, NaN, NaN, NaN};
    // A grid with fewer than three rows or columns has no interior point, so sw stays 0 and all
    // four scores stay NaN.
    if (sw <= 0) return p;
    // With equal weights, errors of 3 and -1 give a bias of 1 and an RMSE of sqrt(5), about 2.24.
    p.rmse = std::sqrt(se2 / sw);
    p.biaix = se / sw;
    if (sden > 0) p.s1 = 100 * snum / sden;
    // The weighted Pearson correlation of the two changes, from their
    // weighted means.
    double ma = sa / sw, mb = sb / sw, cab = 0, caa = 0, cbb = 0;
    // A second pass is needed because the means are known only once the first has ended; its
    // points and weights must stay the same as there.
    for (int i = 2; i <= m.files - 1; i++) {
        double w = std::cos((static_cast<double>(m.hdr.lat1) + (i - 1) * static_cast<double>(m.hdr.dlat)) * GRAU);
        for (int j = 2; j <= m.cols - 1; j++) {
            double a = at(F, i, j) - at(A0, i, j) - ma, b = at(V, i, j) - at(A0, i, j) - mb;
            cab += w * a * b;
            caa += w * a * a;
            cbb += w * b * b;
        }
    }
    // If F equals A0 everywhere, as when nothing is forecast to change, caa is 0 and the
    // correlation stays NaN instead of dividing by zero.
    if (caa > 0 && cbb > 0) p.correlacio = cab / std::sqrt(caa * cbb);
    return p;
}

std::string numero(double x) {
    // NaN is how puntua marks a score that is undefined, and it becomes an empty string, distinct
    // from a real 0.
    if (std::isnan(x)) return "";
    if (x == 0) return "0";  // also -0
    char t[32];
    std::snprintf(t, sizeof t, "%.10g", x);
    return t;
}

}  // namespace morvask::experiment
