#include "tools/experiment/informe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/instant.h"

namespace morvask::experiment {

std::string csv(const std::vector<Fila>& files) {
    std::string s = "member,lead_h,rmse_m,bias_m,s1,change_corr\n";
    for (const Fila& f : files)
        s += f.membre + "," + std::to_string(f.hores) + "," + numero(f.p.rmse) + "," + numero(f.p.biaix) + "," +
             numero(f.p.s1) + "," + numero(f.p.correlacio) + "\n";
    return s;
}

std::string taulamd(const std::vector<Fila>& files) {
    std::string md =
        "| member | lead (h) | RMSE (m) | mean error (m) | S1 | change correlation |\n|---|---:|---:|---:|---:|---:|\n";
    for (const Fila& f : files)
        md += "| " + f.membre + " | " + std::to_string(f.hores) + " | " + fmt(f.p.rmse) + " | " + fmt(f.p.biaix) +
              " | " + fmt(f.p.s1) + " | " + fmt(f.p.correlacio, "%.2f") + " |\n";
    return md;
}

std::string fmt(double x, const char* f) {
    if (std::isnan(x)) return "";
    char t[32];
    std::snprintf(t, sizeof t, f, x);
    return t;
}

std::string html(const std::string& s) {
    std::string r;
    for (char c : s)
        r += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return r;
}

// YYYY-MM-DDTHH:MMZ plus some hours, in the same form; "" when not a date.
std::string mesh(const std::string& inici, int hores) {
    Instant t;
    return llegirinstant(inici, &t) ? textinstant(afegirminuts(t, 60L * hores)) : "";
}

std::string hores(double h) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", h);
    return t;
}

std::string paginahtml(const Informe& i) {
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    html(i.e.titol.empty() ? "morvask experiment" : i.e.titol) +
                    "</title>\n<style>\nbody { font-family: sans-serif; margin: 1.5em; max-width: 1500px; }\n"
                    "table { border-collapse: collapse; margin: 0.5em 0 1.5em; }\n"
                    "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; }\ntd.n { text-align: right; }\n"
                    "th { background: #eee; }\nimg { max-width: 100%; border: 1px solid #ddd; }\n"
                    ".plots img { max-width: 640px; }\n</style>\n</head>\n<body>\n<h1>" +
                    html(i.e.titol.empty() ? "morvask experiment" : i.e.titol) + "</h1>\n<p>Analysis: <code>" +
                    html(i.e.analisi.cami) + "</code>" + (i.inici.empty() ? "" : ", " + html(i.inici)) + ". " +
                    std::to_string(i.rs.size()) + " members.</p>\n";
    h += "<h2>Members</h2>\n<table id=\"membres\">\n<tr><th>member</th><th>settings</th><th>answers</th><th>status</th>"
         "<th>levels written</th><th>last lead (h)</th><th>sweeps per step (mean, max)</th><th>time (s)</th></tr>\n";
    for (const Resultat& r : i.rs) {
        std::string resp = respostes(r.m);
        std::replace(resp.begin(), resp.end(), '\n', ' ');
        long suma = 0, maxim = 0;
        for (long x : r.escombrades) suma += x, maxim = std::max(maxim, x);
        h += "<tr><td>" + html(r.m.nom) + "</td><td><code>" + html(textmembre(r.m)) + "</code></td><td><code>" +
             html(resp) + "</code></td><td>" + html(r.estat) +
             (r.sortida > 0 ? " (exit " + std::to_string(r.sortida) + ")" : "") + "</td><td class=\"n\">" +
             std::to_string(r.registres) + "</td><td class=\"n\">" +
             (r.registres ? hores((r.registres - 1) * r.m.dt / 60.0) : "") + "</td><td class=\"n\">" +
             (r.escombrades.empty()
                  ? ""
                  : fmt(static_cast<double>(suma) / r.escombrades.size(), "%.0f") + ", " + std::to_string(maxim)) +
             "</td><td class=\"n\">" + (r.segons >= 0 ? fmt(r.segons, "%.2f") : "") + "</td></tr>\n";
    }
    h += "</table>\n<h2>Scores</h2>\n";
    if (i.files.empty()) {
        h += "<p>No verifying analysis: no scores.</p>\n";
    } else {
        h += "<p>Over the interior points, weighted by the cosine of latitude. RMSE and mean error (forecast less "
             "verifying analysis) in metres; S1 of the height gradients (0 perfect, 100 no skill); correlation of "
             "the forecast change with the observed change since the analysis (none for persistence, whose "
             "change is zero). Also in <a href=\"scores.csv\">scores.csv</a> and <a "
             "href=\"scores.md\">scores.md</a>.</p>\n"
             "<table id=\"puntuacions\">\n<tr><th>member</th><th>lead (h)</th><th>RMSE (m)</th><th>mean error (m)</th>"
             "<th>S1</th><th>change correlation</th></tr>\n";
        for (const Fila& f : i.files)
            h += "<tr><td>" + html(f.membre) + "</td><td class=\"n\">" + std::to_string(f.hores) +
                 "</td><td class=\"n\">" + fmt(f.p.rmse) + "</td><td class=\"n\">" + fmt(f.p.biaix) +
                 "</td><td class=\"n\">" + fmt(f.p.s1) + "</td><td class=\"n\">" + fmt(f.p.correlacio, "%.2f") +
                 "</td></tr>\n";
        h += "</table>\n";
    }
    if (!i.notes.empty() || !i.senseres.empty()) {
        h += "<h2>Notes</h2>\n<ul>\n";
        for (const std::string& n : i.notes) h += "<li>" + html(n) + "</li>\n";
        for (const std::string& n : i.senseres) h += "<li>" + html(n.substr(0, n.find('\n'))) + "</li>\n";
        h += "</ul>\n";
    }
    if (!i.grafs.empty()) {
        h += "<h2>Scores against lead time</h2>\n<div class=\"plots\">\n";
        for (const Pagina& p : i.grafs) h += "<img src=\"" + p.fitxer + "\" alt=\"" + html(p.que) + "\">\n";
        h += "</div>\n";
    }
    if (!i.pagines.empty()) {
        h += "<h2>Maps</h2>\n";
        for (const Pagina& p : i.pagines)
            h += "<h3>" + html(p.que) + "</h3>\n<p><img src=\"" + p.fitxer + "\" alt=\"" + html(p.que) + "\"></p>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

}  // namespace morvask::experiment
