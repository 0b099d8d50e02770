#include "tools/experiment/experiment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "io/camp.h"
#include "io/dades.h"

namespace experiment {

namespace {

// The dialogue's answer for each setting, in the order it asks. This is
// the one place that knows the program's codes.
struct Codi {
    const char* valor;
    char resposta;
};
const Codi PASSOS[] = {{"15", '1'}, {"30", '2'}, {"60", '3'}};
const Codi ROTACIONS[] = {{"1", '1'}, {"0.5", '2'}, {"0.25", '3'}, {"2", '4'}, {"4", '5'}};
const int MAXNIVELLS = 100000;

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

bool enter(const std::string& s, long* n) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    *n = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

bool siono(const std::string& v, bool* b) {
    if (v == "on")
        *b = true;
    else if (v == "off")
        *b = false;
    else
        return false;
    return true;
}

// Applies "key=value ..." to a member; returns what is wrong, or "".
std::string aplica(Membre& m, const std::string& text, bool* signe, bool* equador) {
    for (const std::string& p : paraules(text)) {
        size_t igual = p.find('=');
        if (igual == std::string::npos || igual == 0) return "'" + p + "' is not key=value";
        std::string k = p.substr(0, igual), v = p.substr(igual + 1);
        long n;
        if (k == "dt") {
            if (!enter(v, &n) || (n != 15 && n != 30 && n != 60)) return "dt is 15, 30 or 60 minutes, not '" + v + "'";
            m.dt = static_cast<int>(n);
        } else if (k == "levels") {
            if (!enter(v, &n) || n < 2 || n > MAXNIVELLS)
                return "levels is a whole number of time levels from 2 to " + std::to_string(MAXNIVELLS) + ", not '" +
                       v + "'";
            m.nivells = static_cast<int>(n);
        } else if (k == "rotation") {
            std::string r = !v.empty() && v.back() == 'x' ? v.substr(0, v.size() - 1) : v;
            bool bo = false;
            for (const Codi& c : ROTACIONS) bo = bo || r == c.valor;
            if (!bo) return "rotation is 0.25, 0.5, 1, 2 or 4, not '" + v + "'";
            m.rotacio = r;
        } else if (k == "hemispheres") {
            if (v != "one" && v != "both") return "hemispheres is one or both, not '" + v + "'";
            m.dos = v == "both";
        } else if (k == "filter" || k == "sign" || k == "equator") {
            bool b;
            if (!siono(v, &b)) return k + " is on or off, not '" + v + "'";
            if (k == "filter") m.filtre = b;
            if (k == "sign") m.signe = b, *signe = true;
            if (k == "equator") m.equador = b, *equador = true;
        } else {
            return "unknown setting '" + k + "' (dt, levels, rotation, hemispheres, filter, sign, equator)";
        }
    }
    return "";
}

bool nomvalid(const std::string& n) {
    if (n.empty() || n.size() > 40 || n == "persistence" || n[0] == '.' || n[0] == '-') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

Experiment llegirexperiment(const std::string& text, const std::string& nom) {
    Experiment e;
    Membre base;
    std::unordered_set<std::string> noms;  // a set, so that a million members read in linear time
    std::istringstream in(text);
    std::string linia;
    int n = 0;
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
        if (cap == "member" || cap == "defaults") {
            if (dospunts == std::string::npos) error("'" + cap + "' needs a colon before the settings");
            std::vector<std::string> p = paraules(l.substr(0, dospunts));
            bool signe = false, equador = false;
            Membre m = base;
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
            std::string que = aplica(m, l.substr(dospunts + 1), &signe, &equador);
            if (!que.empty()) error(que);
            if (cap == "defaults") {
                base = m;
                continue;
            }
            if (!m.dos && (m.signe || m.equador))
                error("sign and equator apply to both hemispheres only (member '" + m.nom + "')");
            e.membres.push_back(m);
        } else if (igual != std::string::npos) {
            std::string k = retallat(l.substr(0, igual)), v = retallat(l.substr(igual + 1));
            std::vector<std::string> kp = paraules(k);
            if (k == "analysis") {
                if (!e.analisi.cami.empty()) error("a second analysis");
                e.analisi = entrada(v);
            } else if (kp.size() == 2 && kp[0] == "verify") {
                Verificacio ver{hores(kp[1], "verify"), entrada(v)};
                for (const Verificacio& o : e.verificacions)
                    if (o.hores == ver.hores) error("a second verifying analysis at " + kp[1]);
                e.verificacions.push_back(ver);
            } else if (k == "title") {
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

std::string textmembre(const Membre& m) {
    std::string s = "dt=" + std::to_string(m.dt) + " levels=" + std::to_string(m.nivells) + " rotation=" + m.rotacio +
                    " hemispheres=" + (m.dos ? "both" : "one") + " filter=" + (m.filtre ? "on" : "off");
    if (m.dos) s += std::string(" sign=") + (m.signe ? "on" : "off") + " equator=" + (m.equador ? "on" : "off");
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
    s += "defaults: dt=" + std::to_string(dt) + " levels=" + std::to_string(hores * 60 / dt + 1) +
         " rotation=1 hemispheres=one filter=on" + (base.empty() ? "" : " " + base) + "\n";
    for (const Varia& x : v) s += "member " + x.nom + ": " + x.ajust + "\n";
    return s;
}

std::string respostes(const Membre& m) {
    std::string r;
    auto codi = [](const auto& taula, const std::string& valor) {
        for (const Codi& c : taula)
            if (valor == c.valor) return c.resposta;
        throw std::logic_error("no answer for " + valor);
    };
    r += codi(PASSOS, std::to_string(m.dt));
    r += "\n" + std::to_string(m.nivells) + "\n";
    if (m.nivells > 100) r += "s\n";  // the confirmation of a long run
    r += codi(ROTACIONS, m.rotacio);
    r += "\n";
    if (!m.dos) return r + "s\n" + (m.filtre ? "n" : "s") + "\n";  // "remove the filter?"
    // "apply the filter?", "change the sign of f?", "alter f near the equator?"
    return r + "n\n" + (m.filtre ? "s" : "n") + "\n" + (m.signe ? "s" : "n") + "\n" + (m.equador ? "s" : "n") + "\n";
}

Camp llegircamp(const std::string& text, const std::string& nom) {
    // The program's own reader and output rule, so that a verifying field
    // is read exactly as an analysis is.
    std::vector<char> bytes(text.begin(), text.end());
    FILE* f = bytes.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes.data(), bytes.size(), "r");
    if (!f) throw std::runtime_error(nom + ": cannot be read");
    Malla m;
    std::vector<float> buf(MIDABUF);
    char missatge[256];
    const bool ok = llegirentrada(f, m, buf.data(), missatge, sizeof missatge);
    std::fclose(f);
    if (!ok) throw std::runtime_error(nom + ": not a field the program reads (" + missatge + ")");
    Camp c;
    c.cols = m.cols;
    c.lon1 = m.hdr.lon1;
    c.dlon = m.hdr.dlon;
    c.files = m.files;
    c.lat1 = m.hdr.lat1;
    c.dlat = m.hdr.dlat;
    const size_t n = static_cast<size_t>(c.cols) * c.files;
    c.z.resize(n);
    for (size_t k = 0; k < n; k++) c.z[k] = valorsortida(buf[k + 1]);
    return c;
}

bool mateixamalla(const Camp& a, const Camp& b) {
    return a.cols == b.cols && a.files == b.files && a.lon1 == b.lon1 && a.dlon == b.dlon && a.lat1 == b.lat1 &&
           a.dlat == b.dlat;
}

std::vector<double> registre(const std::string& dades, int files, int cols, int r) {
    std::vector<float> z = llegirregistre(dades, files, cols, r);
    return std::vector<double>(z.begin(), z.end());
}

Puntuacio puntua(const Camp& m, const std::vector<double>& F, const std::vector<double>& V,
                 const std::vector<double>& A0) {
    const double NaN = std::nan("");
    const double GRAU = std::acos(-1.0) / 180;
    auto at = [&](const std::vector<double>& x, int i, int j) { return x[(i - 1) * m.cols + (j - 1)]; };
    double sw = 0, se = 0, se2 = 0, snum = 0, sden = 0, sa = 0, sb = 0;
    for (int i = 2; i <= m.files - 1; i++) {
        double w = std::cos((static_cast<double>(m.lat1) + (i - 1) * static_cast<double>(m.dlat)) * GRAU);
        for (int j = 2; j <= m.cols - 1; j++) {
            double e = at(F, i, j) - at(V, i, j);
            sw += w;
            se += w * e;
            se2 += w * e * e;
            double fx = at(F, i, j + 1) - at(F, i, j - 1), vx = at(V, i, j + 1) - at(V, i, j - 1);
            double fy = at(F, i + 1, j) - at(F, i - 1, j), vy = at(V, i + 1, j) - at(V, i - 1, j);
            snum += w * (std::fabs(fx - vx) + std::fabs(fy - vy));
            sden += w * (std::max(std::fabs(fx), std::fabs(vx)) + std::max(std::fabs(fy), std::fabs(vy)));
            sa += w * (at(F, i, j) - at(A0, i, j));
            sb += w * (at(V, i, j) - at(A0, i, j));
        }
    }
    Puntuacio p{NaN, NaN, NaN, NaN};
    if (sw <= 0) return p;
    p.rmse = std::sqrt(se2 / sw);
    p.biaix = se / sw;
    if (sden > 0) p.s1 = 100 * snum / sden;
    // The weighted Pearson correlation of the two changes, from their
    // weighted means.
    double ma = sa / sw, mb = sb / sw, cab = 0, caa = 0, cbb = 0;
    for (int i = 2; i <= m.files - 1; i++) {
        double w = std::cos((static_cast<double>(m.lat1) + (i - 1) * static_cast<double>(m.dlat)) * GRAU);
        for (int j = 2; j <= m.cols - 1; j++) {
            double a = at(F, i, j) - at(A0, i, j) - ma, b = at(V, i, j) - at(A0, i, j) - mb;
            cab += w * a * b;
            caa += w * a * a;
            cbb += w * b * b;
        }
    }
    if (caa > 0 && cbb > 0) p.correlacio = cab / std::sqrt(caa * cbb);
    return p;
}

std::string numero(double x) {
    if (std::isnan(x)) return "";
    if (x == 0) return "0";  // also -0
    char t[32];
    std::snprintf(t, sizeof t, "%.10g", x);
    return t;
}

}  // namespace experiment
