/*
 * Reads an experiment's folder back and builds its scores and report. recull loads the analysis
 * and the verifying analyses, then has resultat turn each member's folder into a Resultat: how the
 * run ended, its exit status and the records it wrote. That one list feeds the diagnostics, the
 * score rows, the maps and plots and the printed summary. Grids are compared before the first
 * output is written, so a mismatch throws with no half-made report. A member too short for a lead
 * does not stop the others: it gets a note in place of a score.
 */
#include "tools/comu/fisic.h"
#include "tools/experiment/recollida.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "io/resum.h"
#include "tools/comu/error.h"
#include "tools/diagnosi/taula.h"
#include "tools/experiment/fitxers.h"
#include "tools/experiment/informe.h"
#include "tools/experiment/mapes.h"
#include "tools/experiment/processos.h"

namespace morvask::experiment {

namespace {

void avis(const std::string& missatge) { std::fprintf(stderr, "morvask-experiment: warning: %s\n", missatge.c_str()); }

// The member's folder as the run left it.
Resultat resultat(const std::string& dir, const Membre& m, const Camp& a) {
    Resultat r;
    r.m = m;
    std::string md = dir + "/membres/" + m.nom;
    auto membre = claus(md + "/membre.txt");
    // A member without morvask.run is read as an empty text, not refused, so that it still gets a
    // state below.
    Resum absent;
    absent.cols = absent.files = -1;
    LecturaResum run = llegirresum(existeix(md + "/morvask.run") ? llegir(md + "/morvask.run") : "", absent);
    // The count() tests also keep the map as it was read: operator[] would insert a missing key,
    // and membre.empty() below must still tell that nothing was noted.
    if (membre.count("estat")) r.sortida = std::atoi(membre["estat"].c_str());
    if (membre.count("segons")) r.segons = std::atof(membre["segons"].c_str());
    r.final = run.resum.final;
    std::istringstream s(run.resum.escombrades);
    long n;
    while (s >> n) r.escombrades.push_back(n);
    r.camidades = md + "/morvask.dat";
    r.registres = static_cast<int>(registresde(r.camidades, a.malla.files, a.malla.cols));
    std::vector<eines::Fisic> fs;
    // Records are read in order, so fs[k] belongs to record k. fisic takes floats, hence the
    // narrowed copy.
    for (int k = 0; k < r.registres; k++) {
        std::vector<double> z = registrede(r.camidades, a.malla.files, a.malla.cols, k);
        std::vector<float> zf(z.begin(), z.end());
        fs.push_back(eines::fisic(zf.data(), zf.size()));
    }
    r.nofisic = eines::primernofisic(fs, r.final);
    // Compared only when the run noted its grid. The throw is not caught in recull, so one such
    // member ends the whole collection.
    if (run.te("cols") && (run.resum.cols != a.malla.cols || run.resum.files != a.malla.files))
        throw std::runtime_error(md + "/morvask.run describes another grid than the analysis");
    // The run's own word on its end comes first. The exit status counts only when that word is
    // none of the five known ones, and "encurs" with nothing in membre.txt may be a run still
    // going.
    if (r.final == "complet")
        r.estat = "complete";
    else if (r.final == "noconvergeix")
        r.estat = "did not converge";
    else if (r.final == "interromput")
        r.estat = "interrupted";
    else if (r.final == "error")
        r.estat = "write error";
    else if (r.final == "encurs")
        r.estat = membre.empty() ? "running, or stopped without a word" : "stopped without a word";
    else if (r.sortida >= 0)
        r.estat = "could not start";
    else
        r.estat = "missing (not run)";
    return r;
}

}  // namespace

int recull(const std::string& dir, int amplada, int alcada) {
    Experiment e;
    Camp a;
    std::vector<std::pair<int, Camp>> vers;
    e = llegirexperiment(llegir(dir + "/experiment.txt"), dir + "/experiment.txt");
    a = llegircamp(llegir(relatiu(dir, e.analisi.cami)), e.analisi.cami);
    for (const Verificacio& v : e.verificacions) {
        Camp c = llegircamp(llegir(relatiu(dir, v.entrada.cami)), v.entrada.cami);
        if (!mateixamalla(c, a))
            throw std::runtime_error("the verifying analysis at " + std::to_string(v.hores) +
                                     "h is on another grid than the analysis");
        vers.push_back({v.hores, c});
    }
    // Start times are compared as text, and only when both are known. Unlike another grid, another
    // time only warns: the scores can still be computed.
    std::string inici = claus(dir + "/entrades/analisi/morvask.inici")["inici"];
    for (const Verificacio& v : e.verificacions) {
        std::string vi = claus(dir + "/entrades/verificacio-" + std::to_string(v.hores) + "h/morvask.inici")["inici"];
        if (!inici.empty() && !vi.empty() && mesh(inici, v.hores) != vi)
            avis("the verifying analysis at " + std::to_string(v.hores) + "h is of " + vi + ", the analysis + " +
                 std::to_string(v.hores) + "h is " + mesh(inici, v.hores));
    }
    std::vector<Resultat> rs;
    for (const Membre& m : e.membres) rs.push_back(resultat(dir, m, a));
    // Each member that wrote a level gets its diagnostics.csv, and the
    // report their curves.
    for (Resultat& r : rs) {
        // Without a record there is nothing to diagnose. An ErrorEina costs this member its curves
        // and no more; other exceptions pass through.
        if (r.registres == 0) continue;
        try {
            r.diagnosi = eines::diagnosticarun(dir + "/membres/" + r.m.nom);
        } catch (const eines::ErrorEina& x) {
            avis("no diagnostics of " + r.m.nom + ": " + x.what());
        }
    }

    std::vector<Fila> files;
    std::vector<std::string> notes;
    for (const auto& v : vers) {
        for (const Resultat& r : rs) {
            // Record 0 is the analysis, so a lead's record is its minutes over the time step: +24
            // h at 60 minutes is record 24. A run of 24 records ends at record 23, +23 h, and gets
            // a note instead of a row.
            int reg = v.first * 60 / r.m.dt;
            if (reg >= r.registres) {
                notes.push_back(
                    r.m.nom + " does not reach +" + std::to_string(v.first) + " h (" +
                    (r.registres ? "it ends at +" + hores((r.registres - 1) * r.m.dt / 60.0) + " h" : "no records") +
                    "): no scores there");
                continue;
            }
            files.push_back({r.m.nom, v.first,
                             puntua(a, registrede(r.camidades, a.malla.files, a.malla.cols, reg), v.second.z, a.z)});
        }
        // Persistence is the analysis scored as if it were the forecast, one row per lead whatever
        // the members reached.
        files.push_back({"persistence", v.first, puntua(a, a.z, v.second.z, a.z)});
    }
    escriure(dir + "/scores.csv", csv(files));

    std::string inf = dir + "/informe";
    // Cleared before anything is put in it: the tables, maps and plots that follow all go into
    // this folder.
    buidadirectori(inf);
    creadirectori(inf);
    escriure(inf + "/scores.csv", csv(files));
    escriure(inf + "/scores.md", taulamd(files));

    // Each finished member's own descriptor with the real time axis, for
    // opening in GrADS beside the report.
    std::string plot = troba("morvask-plot");
    // A member that stopped early gets its descriptor too, as one record is enough. The program's
    // exit status is not looked at, and without morvask-plot the step is skipped.
    for (const Resultat& r : rs) {
        if (r.registres == 0 || plot.empty()) continue;
        Ordre o;
        o.arguments = {plot, "--descriptor", "--dir", dir + "/membres/" + r.m.nom};
        executa(o);
    }

    // The panels: every member at the chosen lead and at its last level,
    // and each member less the first at the chosen lead.
    int lead = e.mapes >= 0 ? e.mapes : !vers.empty() ? vers[0].first : -1;
    // The longest reach in whole hours, 25 records at 60 minutes giving 24. It is the lead of the
    // maps only when the experiment names none and there is no verifying analysis.
    int hmax = 0;
    for (const Resultat& r : rs) hmax = std::max(hmax, r.registres ? (r.registres - 1) * r.m.dt / 60 : 0);
    if (lead < 0) lead = hmax;
    std::vector<std::string> senseres;
    std::vector<Pagina> pagines = mapes(inf, a, rs, lead, inici, amplada, alcada, &senseres);
    std::vector<Pagina> grafs;
    std::string g = files.empty() ? "no verifying analysis: no scores to plot" : grafics(inf, files, rs, &grafs);
    if (!g.empty()) senseres.push_back(g);
    for (const std::string& s : senseres) avis(s);

    escriure(inf + "/index.html", paginahtml(Informe{e, inici, rs, files, notes, senseres, grafs, pagines}));

    for (const Resultat& r : rs)
        std::printf("morvask-experiment: %-12s %s, %d levels%s\n", r.m.nom.c_str(), r.estat.c_str(), r.registres,
                    r.segons >= 0 ? (", " + fmt(r.segons, "%.2f") + " s").c_str() : "");
    std::printf("morvask-experiment: scores in %s, report %s\n", cometes(dir + "/scores.csv").c_str(),
                cometes(inf + "/index.html").c_str());
    // An interrupted run or a write error does not count, even if it left records that were
    // scored.
    int fets = 0;
    for (const Resultat& r : rs) fets += r.final == "complet" || r.final == "noconvergeix";
    return fets;
}

}  // namespace morvask::experiment
