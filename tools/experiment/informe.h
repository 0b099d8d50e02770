// The report of an experiment: what each member left, the scores, and
// the texts of scores.csv, scores.md and index.html.
#pragma once

#include <string>
#include <vector>

#include "tools/diagnosi/diagnosi.h"
#include "tools/experiment/experiment.h"
#include "tools/espai.h"

namespace morvask::experiment {

// A member as its folder shows it after the run.
struct Resultat {
    Membre m;
    std::string estat;  // how the member ended, in words
    std::string final;
    int sortida = -1, registres = 0;
    double segons = -1;
    std::vector<long> escombrades;
    std::string camidades;  // its morvask.dat, read a record at a time
    std::string nofisic;    // its first level that is not physical, "" when all are
    // Of each level, as its diagnostics.csv holds them.
    std::vector<eines::Diagnosi> diagnosi;
};

// The scores of one member (or of persistence) at one lead.
struct Fila {
    std::string membre;
    int hores;
    Puntuacio p;
};

// A picture of the report and what it shows.
struct Pagina {
    std::string fitxer, que;
};

// Everything index.html shows.
struct Informe {
    Experiment e;
    std::string inici;  // the analysis time, "" when not known
    std::vector<Resultat> rs;
    std::vector<Fila> files;
    std::vector<std::string> notes, senseres;  // what is missing, and what could not be drawn
    std::vector<Pagina> grafs, pagines;        // the score plots and the map pages
};

// A number with printf's format `f`; "" for NaN.
std::string fmt(double x, const char* f = "%.1f");
// Hours as the report writes them, "6" or "1.5".
std::string hores(double h);
// YYYY-MM-DDTHH:MMZ plus some hours, in the same form; "" when not a date.
std::string mesh(const std::string& inici, int hores);

// scores.csv and scores.md.
std::string csv(const std::vector<Fila>& files);
std::string taulamd(const std::vector<Fila>& files);

// index.html.
std::string paginahtml(const Informe& i);

}  // namespace morvask::experiment
