/*
 * Turns the results and scores of an experiment into text: a CSV that keeps full digits, a
 * Markdown table with rounded ones, and the HTML page. The page is built by filling a tree of
 * named texts and lists, which the template then receives in one call, so the keys set here have
 * to match those the template uses. Undefined or unknown numbers become empty text throughout, and
 * a section's flag is "1" or empty according to whether its list has entries.
 */
#include "tools/experiment/informe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/instant.h"
#include "tools/comu/pagina.h"
#include "tools/diagnosi/taula.h"

namespace morvask::experiment {

// An undefined score leaves its field empty but keeps the commas, so each row has the six columns
// of the heading.
std::string csv(const std::vector<Fila>& files) {
    std::string s = "member,lead_h,rmse_m,bias_m,s1,change_corr\n";
    for (const Fila& f : files)
        s += f.membre + "," + std::to_string(f.hores) + "," + numero(f.p.rmse) + "," + numero(f.p.biaix) + "," +
             numero(f.p.s1) + "," + numero(f.p.correlacio) + "\n";
    return s;
}

// Rounded for reading: one decimal by default, two for the correlation, whose range is narrow.
std::string taulamd(const std::vector<Fila>& files) {
    std::string md =
        "| member | lead (h) | RMSE (m) | mean error (m) | S1 | change correlation |\n|---|---:|---:|---:|---:|---:|\n";
    for (const Fila& f : files)
        md += "| " + f.membre + " | " + std::to_string(f.hores) + " | " + fmt(f.p.rmse) + " | " + fmt(f.p.biaix) +
              " | " + fmt(f.p.s1) + " | " + fmt(f.p.correlacio, "%.2f") + " |\n";
    return md;
}

std::string fmt(double x, const char* f) {
    // Without this test printf would write "nan" into the table. Infinite values are not caught
    // and print as such.
    if (std::isnan(x)) return "";
    char t[32];
    // snprintf cuts a longer result to the 31 characters that fit.
    std::snprintf(t, sizeof t, f, x);
    return t;
}

// YYYY-MM-DDTHH:MMZ plus some hours, in the same form; "" when not a date.
std::string mesh(const std::string& inici, int hores) {
    Instant t;
    return llegirinstant(inici, &t) ? textinstant(afegirminuts(t, 60L * hores)) : "";
}

std::string hores(double h) {
    char t[32];
    // %g drops trailing zeros, so whole hours show no decimal point.
    std::snprintf(t, sizeof t, "%g", h);
    return t;
}

std::string paginahtml(const Informe& i) {
    // The report's text and attributes keep their apostrophes.
    eines::Valors v;
    v.apostrofs = false;
    v.text["titol"] = i.e.titol.empty() ? "morvask experiment" : i.e.titol;
    v.text["analisi"] = i.e.analisi.cami;
    v.text["inici"] = i.inici;
    v.text["nmembres"] = std::to_string(i.rs.size());
    auto& membres = v.llistes["membres"];
    for (const Resultat& r : i.rs) {
        std::string resp = respostes(r.m);
        // One answer per line becomes one line of answers separated by spaces.
        std::replace(resp.begin(), resp.end(), '\n', ' ');
        long suma = 0, maxim = 0;
        for (long x : r.escombrades) suma += x, maxim = std::max(maxim, x);
        eines::Valors m;
        m.text["nom"] = r.m.nom;
        m.text["ajustos"] = textmembre(r.m);
        m.text["respostes"] = resp;
        m.text["estat"] = r.estat;
        m.text["nofisic"] = r.nofisic;
        // Only a positive exit value is shown; 0 and the initial -1 both leave the cell empty.
        m.text["sortida"] = r.sortida > 0 ? std::to_string(r.sortida) : "";
        m.text["registres"] = std::to_string(r.registres);
        // The first record is the start itself, so the lead counts the steps after it: 13 records
        // at 30 minutes give 12 * 30 / 60 = 6 hours. Without records the cell stays empty, as the
        // formula would give a negative lead.
        m.text["lead"] = r.registres ? hores((r.registres - 1) * r.m.dt / 60.0) : "";
        // The mean, then the largest: counts of 10, 20 and 33 show as "21, 33". The empty case is
        // taken first because the mean divides by the number of counts.
        m.text["escombrades"] = r.escombrades.empty() ? ""
                                                      : fmt(static_cast<double>(suma) / r.escombrades.size(), "%.0f") +
                                                            ", " + std::to_string(maxim);
        // The initial -1 means no time is known; a run of 0 seconds is still shown.
        m.text["segons"] = r.segons >= 0 ? fmt(r.segons, "%.2f") : "";
        membres.push_back(m);
    }
    auto& puntuacions = v.llistes["puntuacions"];
    for (const Fila& f : i.files) {
        eines::Valors p;
        p.text["membre"] = f.membre;
        p.text["hores"] = std::to_string(f.hores);
        p.text["rmse"] = fmt(f.p.rmse);
        p.text["biaix"] = fmt(f.p.biaix);
        p.text["s1"] = fmt(f.p.s1);
        p.text["correlacio"] = fmt(f.p.correlacio, "%.2f");
        puntuacions.push_back(p);
    }
    v.text["ambpuntuacions"] = i.files.empty() ? "" : "1";
    auto& notes = v.llistes["notes"];
    for (const std::string& n : i.notes) notes.push_back({{{"nota", n}}, {}});
    // What could not be drawn, by its first line.
    for (const std::string& n : i.senseres) notes.push_back({{{"nota", n.substr(0, n.find('\n'))}}, {}});
    // Tested after both loops, so the section appears when either kind of note is present.
    v.text["ambnotes"] = notes.empty() ? "" : "1";
    auto& corbes = v.llistes["corbes"];
    for (const Resultat& r : i.rs) {
        // A member without diagnostics gets no curve, though it keeps its row among the members
        // above.
        if (r.diagnosi.empty()) continue;
        eines::Valors c;
        c.text["membre"] = r.m.nom;
        c.text["dt"] = std::to_string(r.m.dt);
        for (const eines::Diagnosi& d : r.diagnosi)
            c.llistes["nivells"].push_back({{{"mitjana", eines::camp(d.mitjana, "%.3f")},
                                             {"energia", eines::camp(d.energia, "%.6g")},
                                             {"enstrofia", eines::camp(d.enstrofia, "%.6g")},
                                             {"fisic", d.fisic ? "1" : "0"}},
                                            {}});
        corbes.push_back(c);
    }
    v.text["ambcorbes"] = corbes.empty() ? "" : "1";
    // The two picture lists differ only in name, which serves as the list's key and, after "amb",
    // as its flag: "grafs" and "ambgrafs". Pointers avoid copying the lists into the pairs.
    for (const auto& [nom, llista] : {std::pair{"grafs", &i.grafs}, std::pair{"pagines", &i.pagines}}) {
        auto& l = v.llistes[nom];
        for (const Pagina& p : *llista) l.push_back({{{"fitxer", p.fitxer}, {"que", p.que}}, {}});
        v.text[std::string("amb") + nom] = llista->empty() ? "" : "1";
    }
    return eines::omple(eines::plantilla("pagines/informe.html"), v);
}

}  // namespace morvask::experiment
