/*
 * Turns the text of morvask.run into typed attributes and puts them into a NetCDF file, and makes
 * the command and time texts for its history. atributsrun passes each key through nomvalid, then
 * atribut picks the type by trying enter and real on the value. The result is a plain list, which
 * escriureatributsrun later writes in the same order. Doubtful keys end as warnings, while a bad
 * SOURCE_DATE_EPOCH throws.
 */
#include "tools/exportacio/atributs.h"

#include <netcdf.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "io/resum.h"
#include "tools/comu/nc.h"

namespace morvask::eines {
namespace {

// Moves k past the digits and tells whether there was at least one. It stops at the first other
// character, so callers must compare k with the size: "12a" returns true with k at 2.
bool digits(const std::string& s, size_t& k) {
    size_t a = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') k++;
    return k > a;
}

// A sign and digits, within 32 bits: the form of a whole key's value.
bool enter(const std::string& s, int32_t* n) {
    if (s.empty()) return false;
    size_t k = s[0] == '-' || s[0] == '+';
    if (!digits(s, k) || k != s.size()) return false;
    // strtoll sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno || v < INT32_MIN || v > INT32_MAX) return false;
    *n = static_cast<int32_t>(v);
    return true;
}

// A decimal number, finite: not the nan, inf or hexadecimal forms that
// strtod also takes.
bool real(const std::string& s, double* x) {
    if (s.empty()) return false;
    size_t k = s[0] == '-' || s[0] == '+';
    bool abans = digits(s, k), despres = false;
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (k < s.size() && s[k] == '.') despres = digits(s, ++k);
    if (!abans && !despres) return false;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        k++;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) k++;
        if (!digits(s, k)) return false;
    }
    if (k != s.size()) return false;
    double v = std::strtod(s.c_str(), nullptr);
    // The form alone does not bound the size: "1e999" gets this far and overflows to infinity.
    if (!std::isfinite(v)) return false;
    *x = v;
    return true;
}

bool nomvalid(const std::string& clau) {
    // The 8 is the length of "morvask_", which atribut puts before the key: the whole name must
    // fit the library's limit.
    if (clau.empty() || clau.size() > NC_MAX_NAME - 8) return false;
    for (unsigned char c : clau)
        if (!(std::isalnum(c) && c < 0x80) && c != '_') return false;
    return true;
}

AtributRun atribut(const std::string& clau, const std::string& valor) {
    AtributRun a;
    a.nom = "morvask_" + clau;
    a.text = valor;
    const ClauResum* c = clauresum(clau);
    // An unknown key tries enter before real, since a whole number also reads as a real: "12"
    // becomes an integer, while "2147483648" exceeds 32 bits and becomes a real. A key of the
    // table tries its own type alone, so "12" under a real key stays real.
    if (valor.empty())
        a.tipus = TipusClau::text;
    else if (c)
        a.tipus = c->tipus == TipusClau::enter  ? (enter(valor, &a.enter) ? TipusClau::enter : TipusClau::text)
                  : c->tipus == TipusClau::real ? (real(valor, &a.real) ? TipusClau::real : TipusClau::text)
                                                : TipusClau::text;
    else
        a.tipus = enter(valor, &a.enter) ? TipusClau::enter : real(valor, &a.real) ? TipusClau::real : TipusClau::text;
    return a;
}

std::string citat(const std::string& a) {
    if (!a.empty() && a.find_first_of(" \t\n\r\v\f'\"") == std::string::npos) return a;
    std::string s = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : a) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

}  // namespace

std::vector<AtributRun> atributsrun(const std::string& text, std::vector<std::string>& avisos) {
    std::vector<AtributRun> r;
    std::map<std::string, size_t> lloc;
    bool massa = false;
    size_t dolentes = 0;
    std::string primera;
    for (const auto& [clau, valor] : llegirclaus(text)) {
        if (!nomvalid(clau)) {
            if (dolentes++ == 0) primera = clau.size() > 40 ? clau.substr(0, 40) + "..." : clau;
            continue;
        }
        // Looked up before the limit is tested, so a key already in the list still takes its last
        // value when the list is full. It keeps its first place: a, b, a with values 1, 2, 3 gives
        // a=3, b=2.
        auto k = lloc.find(clau);
        if (k != lloc.end()) {
            r[k->second] = atribut(clau, valor);
        } else if (r.size() < MAXIMATRIBUTS) {
            lloc[clau] = r.size();
            r.push_back(atribut(clau, valor));
        } else if (!massa) {
            massa = true;
            avisos.push_back("morvask.run has more than " + std::to_string(MAXIMATRIBUTS) +
                             " keys: those after the first " + std::to_string(MAXIMATRIBUTS) +
                             " are left out of the file's attributes");
        }
    }
    // One line for them all: a file of a thousand such lines is no run's.
    if (dolentes == 1)
        avisos.push_back("morvask.run: the key '" + primera +
                         "' is left out of the file's attributes: a key there is letters, digits and _");
    else if (dolentes > 1)
        avisos.push_back("morvask.run: " + std::to_string(dolentes) + " keys, the first '" + primera +
                         "', are left out of the file's attributes: a key there is letters, digits and _");
    return r;
}

std::string ordre(int argc, char** argv) {
    std::string s = "morvask-netcdf";
    for (int k = 1; k < argc; k++) s += " " + citat(argv[k]);
    return s;
}

std::string instantescriptura() {
    std::time_t t = std::time(nullptr);
    if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) {
        const std::string v = e;
        size_t k = 0;
        // A sign, a blank or an empty value is refused, and 12 digits at most keep strtoll from
        // overflowing.
        if (!digits(v, k) || k != v.size() || v.size() > 12)
            throw ErrorEina("SOURCE_DATE_EPOCH=" + v + " is not a count of seconds since 1970");
        t = static_cast<std::time_t>(std::strtoll(e, nullptr, 10));
    }
    const std::tm* u = std::gmtime(&t);
    if (!u) throw ErrorEina("cannot tell the time of now in UTC");
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0: 86400 seconds give 1970-01-02T00:00:00Z.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", u->tm_year + 1900, u->tm_mon + 1, u->tm_mday,
                  u->tm_hour, u->tm_min, u->tm_sec);
    return text;
}

void escriureatributsrun(int f, const std::vector<AtributRun>& atributs) {
    for (const AtributRun& a : atributs) {
        const char* nom = a.nom.c_str();
        // NC_INT holds 32 bits, the range that enter lets through.
        if (a.tipus == TipusClau::enter)
            nc(nc_put_att_int(f, NC_GLOBAL, nom, NC_INT, 1, &a.enter), nom);
        else if (a.tipus == TipusClau::real)
            nc(nc_put_att_double(f, NC_GLOBAL, nom, NC_DOUBLE, 1, &a.real), nom);
        else
            escriureatribut(f, NC_GLOBAL, nom, a.text);
    }
}

}  // namespace morvask::eines
