/*
 * Turns the members' forecast records and their score rows into the PNG pictures of the report.
 * `mapes` collects the fields of three sheets, at the lead, at the last time level and as
 * differences from the first member, and hands each to `panells`, which writes a small GrADS
 * dataset in a scratch folder, runs the drawing script there and copies the picture out. Fields,
 * titles and notes travel as parallel lists, so index k must mean the same panel in all three.
 * `grafics` works straight in the report folder, with one gnuplot run per score. A sheet that
 * cannot be drawn leaves a reason and the next is tried, while the first failed plot ends
 * `grafics`.
 */
#include "tools/experiment/mapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/dades.h"
#include "tools/comu/compartits.h"
#include "tools/comu/esborrany.h"
#include "tools/comu/fisic.h"
#include "tools/comu/grads.h"
#include "tools/experiment/fitxers.h"
#include "tools/experiment/processos.h"
#include "tools/experiment/senyals.h"

namespace morvask::experiment {

namespace {

// Fills the panels without a field and is also printed as UNDEF in the descriptor; the two must
// stay the same number. Its three digits survive the %g there.
const float INDEFINIT = -9.99e8f;

// Height levels 60 m apart or a multiple of that, at most about 20 of
// them, over lo to hi.
void escalaalcades(double lo, double hi, double* baix, double* pas, int* nivells) {
    *pas = 60;
    *baix = 60 * std::floor(lo / 60);
    // The +1 puts the top strictly above hi even when hi is a multiple of 60, so lo equal to hi
    // still gives one level. Heights 5040 to 5880 give a base of 5040, a top of 5940 and 15 levels
    // of 60 m.
    double dalt = 60 * (std::floor(hi / 60) + 1);
    while ((dalt - *baix) / *pas > 20) *pas *= 2;
    *nivells = static_cast<int>((dalt - *baix) / *pas);
}

// One page of panels drawn by GrADS from the given fields (an empty field:
// not reached); returns "" or why it was not drawn.
std::string panells(const std::string& inf, const std::string& nom, const Camp& a, const std::string& titol,
                    const std::vector<std::string>& titols, const std::vector<std::vector<double>>& camps, bool canvi,
                    int amplada, int alcada, const std::vector<std::string>& notes) {
    const Malla& g = a.malla;
    for (const char* s : {"morvask-experiment.gs", "morvask.gsf"})
        if (eines::trobacompartit(s).empty()) return s + std::string(" is missing");
    // Removed however the drawing ends (a write that fails, a signal that
    // stops the tool).
    eines::Esborrany esborrany("morvask-experiment-");
    const std::string& feina = esborrany.cami();
    if (feina.empty()) return "no scratch folder";
    std::string dades;
    double lo = 1e30, hi = -1e30, maxabs = 0;
    // Panel after panel, each a full grid in the order of a.z. An empty field still writes its
    // whole block, or every later panel would shift by one.
    for (size_t p = 0; p < camps.size(); p++)
        for (size_t k = 0; k < a.z.size(); k++) {
            const std::vector<double>& c = camps[p];
            float v = c.empty() ? INDEFINIT : static_cast<float>(c[k]);
            // A field that is not physical keeps out of the shared scale.
            if (!c.empty() && std::isfinite(c[k]) && notes[p].empty())
                lo = std::min(lo, c[k]), hi = std::max(hi, c[k]), maxabs = std::max(maxabs, std::fabs(c[k]));
            unsigned char b[4];
            bytesfloat(v, b);
            dades.append(reinterpret_cast<char*>(b), 4);
        }
    double pas, baix;
    int nivells;
    // lo is still above hi only when no panel fed the shared scale, each being empty, noted or
    // without finite values.
    if (lo > hi) lo = hi = 0;
    if (canvi) {
        // Symmetric about zero, a round step, at most about 16 colours.
        const double passos[] = {1, 2, 5, 10, 20, 30, 60, 120, 240, 480, 960, 1920};
        // The largest step stands when even it needs more than 16 colours; otherwise the loop
        // takes the first, smallest step that fits. With maxabs 130, a step of 10 would need 26
        // and 20 needs 14, so pas is 20.
        pas = passos[11];
        for (double p : passos)
            if (2 * std::ceil(maxabs / p) <= 16) {
                pas = p;
                break;
            }
        // At least one step each side, so that identical members still get a scale. For maxabs 130
        // and pas 20, m is 7, baix is -150 and nivells 14; the edges then fall at -10 and 10
        // around zero.
        int m = std::max(1, static_cast<int>(std::ceil(maxabs / pas)));
        // A band around zero stays white: the edges are at half steps.
        baix = -pas * (m + 0.5);
        nivells = 2 * m;
    } else {
        escalaalcades(lo, hi, &baix, &pas, &nivells);
    }
    // A grid that goes round the globe ends at lon1 + 360, not at its last column, so that the map
    // closes: 144 columns of 2.5 degrees from 0 run to 360 instead of 357.5. The small tolerance
    // allows for a rounded step.
    double lon2 =
        g.cols * g.hdr.dlon >= 360 - 1e-6 * g.hdr.dlon ? g.hdr.lon1 + 360 : g.hdr.lon1 + (g.cols - 1) * g.hdr.dlon;
    // Wide, flat maps (a band all round the globe) fill the page better in
    // fewer columns.
    double aspecte =
        std::fabs(lon2 - g.hdr.lon1) / std::max(1e-6, std::fabs((g.files - 1) * static_cast<double>(g.hdr.dlat)));
    int ncol = camps.size() <= 1 ? 1 : camps.size() <= 4 || aspecte > 2.5 ? 2 : 3;
    escriure(feina + "/panell.dat", dades);
    char ctl[512];
    // The panels are the times of the dataset, so TDEF must count as many as were written above.
    // Its dates are only a numbering and have nothing to do with the forecast.
    std::snprintf(
        ctl, sizeof ctl,
        "DSET ^panell.dat\nTITLE panels\nOPTIONS little_endian\nUNDEF %g\nXDEF %d LINEAR %.9g %.9g\n"
        "YDEF %d LINEAR %.9g %.9g\nZDEF 1 LEVELS 500\nTDEF %zu LINEAR 00Z01jan2000 1dy\nVARS 1\nz 0 99 z\nENDVARS\n",
        INDEFINIT, g.cols, g.hdr.lon1, g.hdr.dlon, g.files, g.hdr.lat1, g.hdr.dlat, camps.size());
    escriure(feina + "/panell.ctl", ctl);
    std::string t = titol + "\n";
    for (size_t k = 0; k < camps.size(); k++) {
        // Each panel takes two lines after the page title: a state, then its title. State 0 is an
        // empty field, 1 a field on the shared scale, and 2 is followed by a scale of the panel's
        // own.
        if (notes[k].empty()) {
            t += std::string(camps[k].empty() ? "0" : "1") + "\n" + titols[k] + "\n";
            continue;
        }
        // On its own scale, over its own finite heights.
        double l = 1e30, h = -1e30, b, p;
        int n;
        for (double x : camps[k])
            if (std::isfinite(x)) l = std::min(l, x), h = std::max(h, x);
        // With no finite height at all the scale becomes 0 to 60 in one level. Heights from 5000
        // to 5300 would give the line "2 4980 60 6".
        if (l > h) l = h = 0;
        escalaalcades(l, h, &b, &p, &n);
        char e[96];
        std::snprintf(e, sizeof e, "2 %g %g %d", b, p, n);
        t += e + std::string("\n") + titols[k] + "\\" + notes[k] + "\n";
    }
    escriure(feina + "/panell.ctl.titols", t);
    std::string falta = eines::copiascripts(feina, {"morvask-experiment.gs", "morvask.gsf"});
    if (!falta.empty()) return "cannot copy " + falta;
    char args[512];
    // The script gets these by position: dataset, panels, columns, scale, kind, pixel size, map
    // bounds, output. A change of order here has to be made in the script too.
    std::snprintf(args, sizeof args, "panell.ctl %zu %d %g %g %d %s %d %d %g %g %g %g panell.png", camps.size(), ncol,
                  baix, pas, nivells, canvi ? "change" : "heights", amplada, alcada, g.hdr.lon1, lon2, g.hdr.lat1,
                  g.hdr.lat1 + (g.files - 1) * g.hdr.dlat);
    comprovasenyal();
    std::string log = eines::executagrads(feina, {std::string("run morvask-experiment.gs ") + args}, {"grads.log"}, 1,
                                          comprovasenyal)[0],
                r;
    // Success takes both the script's closing mark in the log and the picture itself. Only then is
    // the PNG copied into the report, since the scratch folder goes away on return.
    if (log.find("EXPERIMENT PAGE") == std::string::npos || !existeix(feina + "/panell.png"))
        r = "GrADS did not draw " + nom + ":\n" + log.substr(0, 2000);
    else
        escriure(inf + "/" + nom, llegir(feina + "/panell.png"));
    return r;
}

// "+6 h", with the date when the analysis time is known.
std::string quan(const std::string& inici, double h) {
    // mesh is given whole hours, so a lead such as 4.5 h would be dated as 4 h; the date is left
    // out for those.
    std::string d = mesh(inici, static_cast<int>(h));
    return "+" + hores(h) + " h" + (d.empty() || h != std::floor(h) ? "" : ", " + d);
}

}  // namespace

std::vector<Pagina> mapes(const std::string& inf, const Camp& a, const std::vector<Resultat>& rs, int lead,
                          const std::string& inici, int amplada, int alcada, std::vector<std::string>* senseres) {
    std::vector<Pagina> pagines;
    if (!enpath("grads")) {
        senseres->push_back("GrADS is not installed (Debian: grads): no maps");
    } else {
        // The member's field at h hours, or an empty one when h is not a whole number of its steps
        // or the run stopped before it. Record 0 is the start: 24 h at dt=15 is record 96, so at
        // least 97 records are needed.
        auto alead = [&](const Resultat& r, int h) {
            int reg = h * 60 / r.m.dt;
            return h * 60 % r.m.dt == 0 && reg < r.registres ? registrede(r.camidades, a.malla.files, a.malla.cols, reg)
                                                             : std::vector<double>();
        };
        std::vector<std::vector<double>> cl, cf, cd;
        std::vector<std::string> tl, tf, td, ol, of, od;
        // The note of a member's field that is not physical, "" for one that is.
        auto nota = [](const Resultat& r, const std::vector<double>& c) {
            // An empty field gets no note, because it was not reached rather than unphysical;
            // `panells` relies on a noted field having values.
            std::vector<float> z(c.begin(), c.end());
            return c.empty() || eines::esfisic(z.data(), z.size()) ? std::string() : eines::nofisic(r.final);
        };
        for (const Resultat& r : rs) {
            cl.push_back(alead(r, lead));
            tl.push_back(r.m.nom);
            ol.push_back(nota(r, cl.back()));
            // The last record differs between members that stopped early, so each title carries
            // its own lead: 25 records at 60 minutes end at +24 h. Dividing by 60.0 keeps the
            // fractions of an hour.
            cf.push_back(r.registres ? registrede(r.camidades, a.malla.files, a.malla.cols, r.registres - 1)
                                     : std::vector<double>());
            tf.push_back(r.m.nom + (r.registres ? " " + quan(inici, (r.registres - 1) * r.m.dt / 60.0) : ""));
            of.push_back(nota(r, cf.back()));
        }
        // Starts at 1 because member 0 is the reference. If either field is missing the difference
        // stays empty, but its title and note are still added to keep the lists in step.
        for (size_t k = 1; k < rs.size(); k++) {
            std::vector<double> d;
            if (!cl[0].empty() && !cl[k].empty())
                for (size_t i = 0; i < a.z.size(); i++) d.push_back(cl[k][i] - cl[0][i]);
            cd.push_back(d);
            td.push_back(rs[k].m.nom + " - " + rs[0].m.nom);
            od.push_back("");
        }
        std::string nl = "mapes-" + std::to_string(lead) + "h.png",
                    nd = "diferencies-" + std::to_string(lead) + "h.png";
        // Holds references to the lists above, so those must be complete by now and outlive it.
        // The difference titles read rs[0] even for a single member, so rs must not be empty.
        struct {
            std::string nom, titol, que;
            std::vector<std::vector<double>>& camps;
            std::vector<std::string>& titols;
            bool canvi;
            std::vector<std::string>& notes;
        } fulls[] = {
            {nl, "500 hPa height (m), " + quan(inici, lead), "Every member at " + quan(inici, lead), cl, tl, false, ol},
            {"mapes-final.png", "500 hPa height (m), last time level", "Every member at its last time level", cf, tf,
             false, of},
            {nd, "difference from " + rs[0].m.nom + " (m), " + quan(inici, lead),
             "Each member less " + rs[0].m.nom + " at " + quan(inici, lead), cd, td, true, od},
        };
        for (auto& f : fulls) {
            // Only the difference sheet of a lone member has no panels while rs has members; it is
            // passed over without a message, unlike a sheet whose panels are all empty.
            if (f.camps.empty()) continue;
            bool algun = false;
            for (const auto& c : f.camps) algun = algun || !c.empty();
            if (!algun) {
                senseres->push_back(f.que + ": no member has a field there");
                continue;
            }
            std::string no = panells(inf, f.nom, a, f.titol, f.titols, f.camps, f.canvi, amplada, alcada, f.notes);
            if (no.empty())
                pagines.push_back({f.nom, f.que});
            else
                senseres->push_back(no);
        }
    }
    return pagines;
}

std::string grafics(const std::string& inf, const std::vector<Fila>& files, const std::vector<Resultat>& rs,
                    std::vector<Pagina>* fets) {
    if (!enpath("gnuplot")) return "gnuplot is not installed (Debian: gnuplot-nox): no score plots";
    // nom goes into the file names, and the member pointer lets one loop read a different score
    // from the same rows each time.
    struct Score {
        const char* nom;
        const char* titol;
        double Puntuacio::*camp;
    } scores[] = {{"rmse", "root-mean-square error (m)", &Puntuacio::rmse},
                  {"bias", "mean error (m)", &Puntuacio::biaix},
                  {"s1", "S1 score of the height gradients", &Puntuacio::s1},
                  {"change_corr", "correlation of forecast and observed change", &Puntuacio::correlacio}};
    std::vector<std::string> noms;
    for (const Resultat& r : rs) noms.push_back(r.m.nom);
    noms.push_back("persistence");
    for (const Score& sc : scores) {
        std::string dades, plot;
        int blocs = 0, hmax = 1;
        for (const Fila& f : files) hmax = std::max(hmax, f.hores);
        for (const std::string& n : noms) {
            std::string bloc;
            for (const Fila& f : files)
                if (f.membre == n && !std::isnan(f.p.*sc.camp))
                    bloc += std::to_string(f.hores) + " " + numero(f.p.*sc.camp) + "\n";
            // A member without a value for this score must not advance blocs, which is the index
            // gnuplot looks its data up by.
            if (bloc.empty()) continue;
            // Two blank lines separate data sets in a gnuplot file, and index counts them from 0.
            dades += (blocs ? "\n\n" : "") + bloc;
            plot += std::string(blocs ? ", " : "") + "'dades-" + sc.nom + ".txt' index " + std::to_string(blocs) +
                    " with linespoints " + (n == "persistence" ? "lc rgb 'black' dt 2 pt 6" : "pt 7") + " title '" + n +
                    "'";
            blocs++;
        }
        if (!blocs) continue;
        escriure(inf + "/dades-" + sc.nom + ".txt", dades);
        std::string png = std::string("puntuacio-") + sc.nom + ".png";
        // Names are relative because gnuplot runs inside inf. The lead axis gets a tenth more,
        // rounded up, so the last points stay off the edge: 24 h gives 0 to 27.
        std::string script = "set terminal pngcairo size 640,400 font 'sans,10'\nset output '" + png +
                             "'\nset title '" + sc.titol +
                             "'\nset xlabel 'lead (h)'\nset grid\nset key outside right\n"
                             "set xrange [0:" +
                             std::to_string(hmax + (hmax + 9) / 10) +
                             "]\n"
                             "set offsets 0, 0, graph 0.05, graph 0.05\nplot " +
                             plot + "\n";
        escriure(inf + "/grafic-" + sc.nom + ".gp", script);
        Ordre o;
        o.arguments = {"gnuplot", std::string("grafic-") + sc.nom + ".gp"};
        o.dir = inf;
        // On failure the script and its data stay in inf, the remaining scores are not tried, and
        // the plots already listed in fets are kept.
        if (executa(o) != 0 || !existeix(inf + "/" + png)) return std::string("gnuplot could not draw ") + png;
        std::remove((inf + "/grafic-" + sc.nom + ".gp").c_str());
        std::remove((inf + "/dades-" + sc.nom + ".txt").c_str());
        fets->push_back({png, sc.titol});
    }
    return "";
}

}  // namespace morvask::experiment
