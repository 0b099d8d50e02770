/*
 * Keeps a table of options, built by chained calls, that serves both to read argv and to write the
 * help. Each method that adds an option leaves in its entry either the flag to set or a function
 * that checks a value and stores it through the caller's pointer. llegir finds the entry by name
 * and applies it, while ajuda walks the same entries in the order they were added. The table has
 * to be complete before llegir, and the destinations must still exist then. Faults leave as
 * ErrorLinia at the first one met, with the options read before it already stored.
 */
#include "tools/comu/linia.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/versio.h"
#include "tools/comu/text.h"

namespace morvask::eines {
namespace {

// Ends the messages about the form of the line; those about a value out of range go without it,
// since they already say what is accepted.
const char* VEGEU = " (see --help)";

// Digits with an optional minus: no blank, no plus, nothing after. A
// number too big for any type is out of every range.
bool llegirenter(const std::string& v, long long* n, bool* fora) {
    size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
    // i == v.size() catches both "" and "-". The digits are checked before strtoll, which would
    // itself skip leading blanks, take a plus and stop quietly at the first odd character.
    if (i == v.size() || v.find_first_not_of("0123456789", i) != std::string::npos) return false;
    // strtoll sets errno only on failure, so an ERANGE left by an earlier call would make a good
    // number look too big. A value such as "99999999999999999999" still returns true, with *fora
    // set.
    errno = 0;
    *n = std::strtoll(v.c_str(), nullptr, 10);
    *fora = errno == ERANGE;
    return true;
}

// A decimal number, finite: no blank, no hexadecimal, no "inf" or "nan".
bool llegirreal(const std::string& v, double* x) {
    // The permitted characters leave out the blanks, the "0x" and the letters of "inf" and "nan"
    // that strtod would take. "1-2" gets through here but strtod stops at the '-', so the end test
    // below refuses it; "1e999" overflows to infinity and fails isfinite.
    if (v.empty() || v.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* fi;
    errno = 0;
    *x = std::strtod(v.c_str(), &fi);
    return *fi == '\0' && std::isfinite(*x);
}

std::string cometes(const std::string& v) { return "'" + v + "'"; }

// Gives at least one part and keeps empty ones: "" gives one empty part and "a||b" cut at '|'
// gives three. On the last part fi is npos, and substr cuts the huge length down to what is left.
std::vector<std::string> parteix(const std::string& s, char separador) {
    std::vector<std::string> parts;
    size_t inici = 0;
    for (;;) {
        size_t fi = s.find(separador, inici);
        parts.push_back(s.substr(inici, fi - inici));
        if (fi == std::string::npos) return parts;
        inici = fi + 1;
    }
}

// "A, B or C"
std::string enumera(const std::vector<std::string>& valors) {
    std::string s;
    for (size_t k = 0; k < valors.size(); k++) s += (k == 0 ? "" : k + 1 == valors.size() ? " or " : ", ") + valors[k];
    return s;
}

}  // namespace

Linia::Linia(std::string eina) : eina_(std::move(eina)) {}

Linia& Linia::us(std::vector<std::string> formes) {
    formes_ = std::move(formes);
    return *this;
}

Linia& Linia::abans(std::string text) {
    abans_ = std::move(text);
    return *this;
}

Linia& Linia::despres(std::string text) {
    despres_ = std::move(text);
    return *this;
}

Linia& Linia::columna(size_t c) {
    columna_ = c;
    return *this;
}

Linia& Linia::ambajudaiversio() {
    ajudaiversio_ = true;
    return *this;
}

// The reference points into entrades_, and the next option added may move the entries, so callers
// must finish with it before calling this again.
Linia::Entrada& Linia::afegir(const char* noms, const char* metavar, const char* ajuda) {
    Entrada e;
    e.noms = parteix(noms, '|');
    e.metavar = metavar;
    e.ajuda = ajuda;
    entrades_.push_back(std::move(e));
    return entrades_.back();
}

Linia& Linia::indicador(const char* noms, const char* ajuda, bool* desti) {
    afegir(noms, "", ajuda).indicador = desti;
    return *this;
}

Linia& Linia::text(const char* noms, const char* metavar, const char* ajuda, std::string* desti) {
    // The value is taken as it stands, an empty one included.
    afegir(noms, metavar, ajuda).pren = [desti](const std::string& v) { *desti = v; };
    return *this;
}

Linia& Linia::enter(const char* noms, const char* metavar, const char* ajuda, long* desti, long minim, long maxim,
                    const char* unitat) {
    Entrada& e = afegir(noms, metavar, ajuda);
    std::string nom = e.noms[0];
    std::string que = std::string("a whole number") + (unitat ? std::string(" of ") + unitat : "");
    // Captures copies of nom and que but not e, whose entry may move as the table grows.
    e.pren = [=](const std::string& v) {
        long long n;
        bool fora;
        // llegirenter sets n and fora only when it returns true, so it has to be the first test.
        // The bounds are longs, so a number that passes fits the cast below.
        if (!llegirenter(v, &n, &fora) || fora || n < minim || n > maxim)
            throw ErrorLinia(nom + " needs " + que + " from " + std::to_string(minim) + " to " + std::to_string(maxim) +
                             ", not " + cometes(v));
        *desti = static_cast<long>(n);
    };
    return *this;
}

Linia& Linia::real(const char* noms, const char* metavar, const char* ajuda, double* desti, double minim, double maxim,
                   const char* unitat) {
    Entrada& e = afegir(noms, metavar, ajuda);
    std::string nom = e.noms[0];
    std::string que = std::string("a number") + (unitat ? std::string(" of ") + unitat : "");
    e.pren = [=](const std::string& v) {
        double x;
        // llegirreal goes first because x has no value until it has read one. The destination is
        // written only after both tests, so a refused value leaves the default in place.
        if (!llegirreal(v, &x) || !(x >= minim && x <= maxim))
            throw ErrorLinia(nom + " needs " + que + " from " + textg(minim) + " to " + textg(maxim) + ", not " +
                             cometes(v));
        *desti = x;
    };
    return *this;
}

Linia& Linia::mida(const char* noms, const char* metavar, const char* ajuda, Mida* desti, Mida minim, Mida maxim) {
    Entrada& e = afegir(noms, metavar, ajuda);
    std::string nom = e.noms[0];
    e.pren = [=](const std::string& v) {
        auto costat = [](const std::string& s, int a, int b, int* n) {
            long long x;
            bool fora;
            // The minus is refused here because llegirenter would read "-0" as 0, which a lower
            // bound of 0 would let through.
            if (s.empty() || s[0] == '-' || !llegirenter(s, &x, &fora) || fora || x < a || x > b) return false;
            *n = static_cast<int>(x);
            return true;
        };
        // Cuts at the first 'x': "800x600" gives "800" and "600", while "800x600x2" leaves "600x2"
        // as the height, which is no number. Both sides go into m first, so *desti never holds
        // half a size.
        size_t x = v.find('x');
        Mida m;
        if (x == std::string::npos || !costat(v.substr(0, x), minim.amplada, maxim.amplada, &m.amplada) ||
            !costat(v.substr(x + 1), minim.alcada, maxim.alcada, &m.alcada))
            throw ErrorLinia(nom + " needs WIDTHxHEIGHT in pixels, from " + std::to_string(minim.amplada) + "x" +
                             std::to_string(minim.alcada) + " to " + std::to_string(maxim.amplada) + "x" +
                             std::to_string(maxim.alcada) + ", not " + cometes(v));
        *desti = m;
    };
    return *this;
}

Linia& Linia::tria(const char* noms, const char* metavar, const char* ajuda, std::string* desti,
                   std::vector<std::string> valors) {
    Entrada& e = afegir(noms, metavar, ajuda);
    std::string nom = e.noms[0];
    e.pren = [=](const std::string& v) {
        // The match is exact, upper and lower case included.
        for (const std::string& valor : valors)
            if (v == valor) {
                *desti = v;
                return;
            }
        throw ErrorLinia(nom + " is " + enumera(valors) + ", not " + cometes(v));
    };
    return *this;
}

Linia& Linia::llista(const char* noms, const char* metavar, const char* ajuda, std::vector<std::string>* desti) {
    // Appends, so anything the caller had already put in the list stays ahead of the values read.
    afegir(noms, metavar, ajuda).pren = [desti](const std::string& v) { desti->push_back(v); };
    return *this;
}

Linia& Linia::funcio(const char* noms, const char* metavar, const char* ajuda,
                     std::function<void(const std::string&)> pren) {
    afegir(noms, metavar, ajuda).pren = std::move(pren);
    return *this;
}

Linia& Linia::posicionals(const char* metavar, std::function<std::string()> nom, std::vector<std::string>* desti,
                          size_t minim, size_t maxim) {
    // A second call replaces the first. Without any call maxim_ stays 0, and llegir then refuses
    // every positional argument.
    metavarposicionals_ = metavar;
    nomposicional_ = std::move(nom);
    posicionals_ = desti;
    posicional_ = nullptr;
    minim_ = minim;
    maxim_ = maxim;
    return *this;
}

Linia& Linia::posicional(const char* metavar, const char* nom, std::string* desti, bool obligat) {
    std::string n = nom;
    posicionals(
        obligat ? metavar : (std::string("[") + metavar + "]").c_str(), [n] { return n; }, nullptr, obligat ? 1 : 0, 1);
    // Has to follow posicionals, which clears posicional_. The temporary text given to it as
    // metavar is copied before it goes away.
    posicional_ = desti;
    return *this;
}

Linia::Entrada* Linia::troba(const std::string& nom) {
    for (Entrada& e : entrades_)
        for (const std::string& n : e.noms)
            if (n == nom) return &e;
    return nullptr;
}

// The const_cast lets both forms share one search; the other troba changes nothing.
const Linia::Entrada* Linia::troba(const std::string& nom) const { return const_cast<Linia*>(this)->troba(nom); }

// Any of an option's names will do: with "-j|--jobs", a line holding -j makes donada("--jobs")
// true. A name not in the table gives false.
bool Linia::donada(const std::string& nom) const {
    const Entrada* e = troba(nom);
    return e && e->vista;
}

std::optional<int> Linia::llegir(int argc, const char* const* argv) {
    // Only as the sole argument; beside others, --version is looked up in the table like any
    // option.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return base::escriureversio(eina_.c_str());
    // The marks start afresh so that donada speaks of this line alone; the destinations are not
    // reset.
    for (Entrada& e : entrades_) e.vista = false;
    std::vector<std::string> llegits;
    for (int k = 1; k < argc; k++) {
        std::string a = argv[k];
        // Ends the reading at once, so later arguments are not checked, but a fault earlier in the
        // line has already thrown. An option's value never gets here, as ++k below steps over it.
        if (a == "--help" || a == "-h") {
            std::fputs(ajuda().c_str(), stdout);
            return 0;
        }
        // A lone dash is no file here: every tool names its files.
        if (!a.empty() && a[0] == '-') {
            Entrada* e = troba(a);
            if (!e) throw ErrorLinia("unknown option " + cometes(a) + VEGEU);
            e->vista = true;
            if (e->indicador) {
                *e->indicador = true;
            } else {
                if (k + 1 >= argc) throw ErrorLinia(a + " needs a value" + VEGEU);
                // The value goes to pren without being looked up, so "--dt -5" hands over "-5"
                // rather than an unknown option.
                e->pren(argv[++k]);
            }
        } else {
            if (a.empty()) throw ErrorLinia("an empty argument" + std::string(VEGEU));
            llegits.push_back(a);
        }
    }
    // llegits[maxim_] is the first argument beyond the limit. For "input file", a limit of 1 gives
    // "a second input file 'b'" and a limit of 2 gives "one input file too many: 'c'".
    if (llegits.size() > maxim_) {
        if (!nomposicional_) throw ErrorLinia("unknown argument " + cometes(llegits[0]) + VEGEU);
        throw ErrorLinia((maxim_ == 1 ? "a second " : "one " + nomposicional_() + " too many: ") +
                         (maxim_ == 1 ? nomposicional_() + " " : "") + cometes(llegits[maxim_]) + VEGEU);
    }
    // minim_ rises above 0 only through posicionals, which sets nomposicional_ too.
    if (llegits.size() < minim_) throw ErrorLinia("no " + nomposicional_() + " given" + VEGEU);
    // The list is replaced even when no argument was given, whereas a single optional positional
    // keeps the caller's default.
    if (posicionals_) *posicionals_ = llegits;
    if (posicional_ && !llegits.empty()) *posicional_ = llegits[0];
    return std::nullopt;
}

std::string Linia::ajuda() const {
    std::string s;
    std::vector<std::string> formes = formes_;
    if (formes.empty()) formes.push_back("[options]" + (metavarposicionals_.empty() ? "" : " " + metavarposicionals_));
    // Later forms are indented by seven blanks, the width of "Usage: ", so the tool's name lines
    // up.
    for (size_t k = 0; k < formes.size(); k++)
        s += (k == 0 ? "Usage: " : "       ") + eina_ + (formes[k].empty() ? "" : " " + formes[k]) + "\n";
    if (!abans_.empty()) s += "\n" + abans_;

    std::vector<std::pair<std::string, std::string>> files;
    for (const Entrada& e : entrades_) {
        if (e.ajuda.empty()) continue;
        std::string nom;
        for (const std::string& n : e.noms) nom += (nom.empty() ? "" : ", ") + n;
        files.emplace_back(nom + (e.metavar.empty() ? "" : " " + e.metavar), e.ajuda);
    }
    if (ajudaiversio_) {
        files.emplace_back("--help", "show this text");
        files.emplace_back("--version", "show the version (alone)");
    }
    if (!files.empty()) {
        // Without a set column, the longest name decides: "-j, --jobs N" has 12 characters and
        // gives 14.
        size_t columna = columna_;
        if (columna == 0)
            for (const auto& f : files) columna = std::max(columna, f.first.size() + 2);
        s += "\nOptions:\n";
        for (const auto& [nom, text] : files) {
            std::string linia = "  " + nom;
            // With column 14, a name of 6 characters gets 8 blanks and its help starts after 16,
            // where the continuation lines start too. A name too long for a set column still gets
            // two blanks, and only its first line moves right.
            linia += std::string(nom.size() + 2 <= columna ? columna - nom.size() : 2, ' ');
            std::vector<std::string> linies = parteix(text, '\n');
            for (size_t k = 0; k < linies.size(); k++)
                s += (k == 0 ? linia : std::string(columna + 2, ' ')) + linies[k] + "\n";
        }
    }
    if (!despres_.empty()) s += "\n" + despres_;
    return s;
}

int fallada(const std::string& eina, const std::string& missatge) {
    std::fprintf(stderr, "%s: %s\n", eina.c_str(), missatge.c_str());
    return 1;
}

}  // namespace morvask::eines
