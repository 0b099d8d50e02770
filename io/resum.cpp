/*
 * Writes a run's settings and outcome as `key = value` lines and reads them back. The table of
 * options drives the settings in both directions, while the grid and outcome keys are spelled out
 * in the writer and again in llegirresum, so a new one must be added to both. Reading splits the
 * text into pairs, then lays the values that parse over a starting record. The raw pairs stay
 * beside the fields, so that a caller can tell a missing key from one that did not parse.
 */
#include "io/resum.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/taulaopcions.h"
#include "io/fitxers.h"

namespace morvask::io {

namespace {

std::string retallat(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    // An all-blank text has no first character to keep; substr would throw if given npos as its
    // start.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A whole decimal number and nothing else.
bool enter(const std::string& s, int* n) {
    if (s.empty()) return false;
    char* fi;
    long v = std::strtol(s.c_str(), &fi, 10);
    // `fi` stops at the first character that is not part of the number, so "15mn" is refused whole
    // instead of read as 15.
    if (*fi || v < -2147483647L || v > 2147483647L) return false;
    *n = static_cast<int>(v);
    return true;
}

bool real(const std::string& s, double* x) {
    if (s.empty()) return false;
    char* fi;
    double v = std::strtod(s.c_str(), &fi);
    if (*fi) return false;
    *x = v;
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> llegirclaus(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> r;
    size_t a = 0;
    while (a < text.size()) {
        size_t b = text.find('\n', a);
        // A last line without its newline still counts: `b` becomes the size, and `a` then passes
        // it and ends the loop.
        if (b == std::string::npos) b = text.size();
        std::string l = retallat(text.substr(a, b - a));
        a = b + 1;
        // Only the first '=' splits the line, so "cami = a=b" gives the value "a=b".
        size_t igual = l.find('=');
        if (l.empty() || l[0] == '#' || igual == std::string::npos) continue;
        r.push_back({retallat(l.substr(0, igual)), retallat(l.substr(igual + 1))});
    }
    return r;
}

Resum::Resum() {
    for (const Opcio& o : opcions()) posa(*this, o, 0);
}

std::string capresum(const Resum& r) {
    std::string s = "# morvask: settings and outcome of this run\n";
    for (const Opcio& o : opcions()) {
        char valor[32];
        if (o.enter)
            std::snprintf(valor, sizeof valor, "%d", r.*o.enter);
        else
            std::snprintf(valor, sizeof valor, "%g", static_cast<double>(r.*o.real));
        s += std::string(o.clau) + " = " + valor + "\n";
    }
    char text[512];
    std::snprintf(text, sizeof text, "cols = %d\nlon1 = %.9g\ndlon = %.9g\nfiles = %d\nlat1 = %.9g\ndlat = %.9g\n",
                  r.cols, r.lon1, r.dlon, r.files, r.lat1, r.dlat);
    s += text;
    // The optional keys are left out when unset, so that on reading te() is false and the starting
    // record's value stands.
    if (!r.inici.empty()) s += "inici = " + r.inici + "\n";
    if (!r.cami.empty()) s += "cami = " + r.cami + "\n";
    if (r.fils != 0) s += "fils = " + std::to_string(r.fils) + "\n";
    return s;
}

std::string cuaresum(int registres, const std::string& escombrades, const std::string& final) {
    std::string text;
    afegircuaresum(text, registres, escombrades, final.c_str());
    return text;
}

void afegircuaresum(std::string& text, int registres, const std::string& escombrades, const char* final) {
    // The number is formatted on the stack and the pieces are appended one by one: a temporary
    // string here could allocate even when `text` has room.
    char nombre[16];
    std::snprintf(nombre, sizeof nombre, "%d", registres);
    text += "registres = ";
    text += nombre;
    // No blank after this '=', since the list brings its own: " 812 790" gives "escombrades = 812
    // 790".
    text += "\nescombrades =";
    text += escombrades;
    text += "\nfinal = ";
    text += final;
    text += "\n";
}

std::string textresum(const Resum& r) { return capresum(r) + cuaresum(r.registres, r.escombrades, r.final); }

std::string LecturaResum::valor(const std::string& clau) const {
    std::string v;
    // Runs to the end without a break, so that a repeated key gives its last value, whereas
    // llegirhorainici stops at the first.
    for (const auto& kv : vistes)
        if (kv.first == clau) v = kv.second;
    return v;
}

bool LecturaResum::te(const std::string& clau) const {
    for (const auto& kv : vistes)
        if (kv.first == clau) return true;
    return false;
}

LecturaResum llegirresum(const std::string& text, const Resum& absent) {
    LecturaResum l;
    l.resum = absent;
    l.vistes = llegirclaus(text);
    Resum& r = l.resum;
    for (const Opcio& o : opcions()) {
        if (!l.te(o.clau)) continue;
        const std::string v = l.valor(o.clau);
        int n = 0;
        double x = 0;
        if (o.enter && enter(v, &n)) posa(r, o, n);
        // A real setting is a float: a value beyond its range does not read.
        if (o.real && real(v, &x) && !(std::fabs(x) > FLT_MAX)) posa(r, o, x);
    }
    struct {
        const char* clau;
        int* camp;
    } enters[] = {{"cols", &r.cols}, {"files", &r.files}, {"fils", &r.fils}, {"registres", &r.registres}};
    struct {
        const char* clau;
        double* camp;
    } reals[] = {{"lon1", &r.lon1}, {"dlon", &r.dlon}, {"lat1", &r.lat1}, {"dlat", &r.dlat}};
    // enter and real write through `camp` only on success, so "cols = abc" leaves the value copied
    // from `absent`.
    for (const auto& e : enters)
        if (l.te(e.clau)) enter(l.valor(e.clau), e.camp);
    for (const auto& e : reals)
        if (l.te(e.clau)) real(l.valor(e.clau), e.camp);
    // Text needs no parsing, so a key that is there but empty gives "" and not the value of
    // `absent`.
    r.inici = l.te("inici") ? l.valor("inici") : absent.inici;
    r.cami = l.te("cami") ? l.valor("cami") : absent.cami;
    r.final = l.te("final") ? l.valor("final") : absent.final;
    // The counts keep the leading blank they are written with.
    if (l.te("escombrades")) {
        std::string e = l.valor("escombrades");
        r.escombrades = e.empty() ? "" : " " + e;
    }
    return l;
}

bool llegirfitxerresum(const std::string& cami, std::string& text) {
    return llegirlimitat(cami.c_str(), MAXIMRESUM, text);
}

std::string motiufitxerresum(int err) { return motiulectura(err, "1 MiB, far more than any run's record"); }

}  // namespace morvask::io
