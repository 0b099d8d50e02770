/*
 * Reads a descriptor, settles the time axis of its records and writes the descriptor out again
 * with that axis. llegirctl keeps the lines beside the parsed grid, tempsrun merges the run's
 * record, the options and the descriptor into a Temps, and textemps joins the two. The record's
 * time step wins over the option's, but the option's start wins over the record's. Mismatches
 * become notices in `avisos`, while a record that cannot be read or has no valid step throws.
 */
#include "io/temps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "io/resum.h"

namespace morvask::io {

namespace {

std::string majuscules(std::string s) {
    // toupper is undefined for a negative char, hence the cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string primera(const std::string& linia) {
    std::istringstream s(linia);
    std::string clau;
    s >> clau;
    return majuscules(clau);
}

}  // namespace

Ctl llegirctl(const std::string& text) {
    Ctl d;
    std::istringstream f(text);
    std::string linia;
    while (std::getline(f, linia)) {
        linia.erase(std::remove(linia.begin(), linia.end(), '\r'), linia.end());
        // Stored before the trailing blanks are cut, so that textemps gives the line back with
        // them.
        d.linies.push_back(linia);
        while (!linia.empty() && linia.back() == ' ') linia.pop_back();
        std::istringstream s(linia);
        std::string clau;
        s >> clau;
        clau = majuscules(clau);
        if (clau == "XDEF" || clau == "YDEF") {
            Eix e;
            std::string tipus;
            if (!(s >> e.n >> tipus >> e.inici >> e.pas) || e.n < 1) {
                if (d.malament.empty()) d.malament = linia;
                // The failed read may have filled some of the fields, so all are reset and `vist`
                // stays false.
                e = Eix();
            } else {
                e.vist = true;
            }
            if (clau == "XDEF")
                d.x = e;
            else
                d.y = e;
        } else if (clau == "TITLE") {
            std::getline(s >> std::ws, d.titol);
        } else if (clau == "TDEF") {
            std::string n, tipus;
            // Only the start is kept; the count and the step of the axis come from elsewhere.
            s >> n >> tipus >> d.tdef;
        }
    }
    return d;
}

bool llegirpas(const std::string& text, long* dt) {
    // Digits alone: strtoll by itself would also take a sign, leading blanks or trailing text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || n < 1 || n > 2147483647) return false;
    *dt = static_cast<long>(n);
    return true;
}

Temps tempsrun(const std::string& camirun, const std::string& nomdades, const Ctl& d, size_t nt, long dt,
               const std::string& dtdonat, const std::string& inicidonat) {
    Temps t;
    t.nt = nt;
    t.dt = dt;
    std::string inici = inicidonat;
    // A FIFO or a device there must not hang the tool; a run without a
    // record (an older program's) is read from its descriptor alone.
    std::string text;
    bool hiha = llegirfitxerresum(camirun, text);
    if (!hiha && errno != ENOENT) throw std::runtime_error("cannot read " + camirun + ": " + motiufitxerresum(errno));
    if (hiha) {
        Resum absent;
        // -1 equals no grid size or record count, so a "cols = abc" still raises the notice below
        // instead of passing for a match.
        absent.cols = absent.files = absent.registres = -1;
        LecturaResum l = llegirresum(text, absent);
        const Resum& r = l.resum;
        std::string dtmin = l.valor("dtmin");
        if (dtmin.empty()) throw std::runtime_error(camirun + " gives no time step (dtmin = nothing)");
        long pas;
        if (!llegirpas(dtmin, &pas))
            throw std::runtime_error(camirun + " gives no time step: dtmin = " + dtmin + " is not " + RANGPAS);
        // Without --dt, `dt` is only the caller's fallback, and differing from the record is
        // nothing to report.
        if (!dtdonat.empty() && dt != pas)
            t.avisos.push_back("--dt " + dtdonat + " disagrees with the time step of the run, " + dtmin +
                               " minutes (morvask.run); using " + dtmin);
        t.dt = pas;
        if (!l.valor("cols").empty() && (r.cols != d.x.n || r.files != d.y.n))
            t.avisos.push_back("morvask.run describes a grid of " + l.valor("files") + " x " + l.valor("cols") +
                               ", morvask.ctl one of " + std::to_string(d.y.n) + " x " + std::to_string(d.x.n) +
                               ": are they of the same run?");
        if (!l.valor("registres").empty() && r.registres != static_cast<long>(nt))
            t.avisos.push_back("morvask.run counts " + l.valor("registres") + " records, " + nomdades + " holds " +
                               std::to_string(nt));
        if (r.final == "encurs")
            t.avisos.push_back("the run has not finished (final = encurs): still going, or stopped without a word");
        else if (!r.final.empty() && r.final != "complet")
            t.avisos.push_back("the run did not finish (final = " + r.final + ")");
        // With a start given in the options the record's is not even parsed, so a bad one there
        // does not stop the tool.
        if (inici.empty()) {
            inici = r.inici;
            if (!inici.empty() && !llegirinstant(inici, &t.inici))
                throw std::runtime_error(camirun + ": inici is not YYYY-MM-DDTHH:MMZ: '" + inici + "'");
        }
    }
    if (!inicidonat.empty()) llegirinstant(inicidonat, &t.inici);
    t.datat = !inici.empty();
    // A start that does not read leaves `inici` at its zeros, but the next line still passes the
    // descriptor's text on as written.
    if (!t.datat) llegirgrads(d.tdef, &t.inici);
    t.grads = t.datat ? textgrads(t.inici) : d.tdef;
    return t;
}

std::string textemps(const Ctl& d, const Temps& t) {
    std::string s;
    // With 40 records 15 minutes apart the new line is "TDEF 40 LINEAR 12:00Z13jun2020 15mn". A
    // descriptor without a TDEF line gets none.
    for (const std::string& l : d.linies)
        s += primera(l) == "TDEF"
                 ? "TDEF " + std::to_string(t.nt) + " LINEAR " + t.grads + " " + std::to_string(t.dt) + "mn\n"
                 : l + "\n";
    return s;
}

}  // namespace morvask::io
