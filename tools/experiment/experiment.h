// The parts of morvask-experiment that the tests call directly: the
// experiment file, a member's settings as the answers of the program's
// dialogue (both through the table of options, base/taulaopcions.h), the
// fields as the program reads them, and the scores.
#pragma once

#include "base/graella.h"

#include <string>
#include <vector>

#include "base/opcions.h"
#include "tools/espai.h"

namespace morvask::experiment {

// One member: the settings of one run of morvask.
struct Membre {
    std::string nom;
    Opcions opcions;
    // Three of them as the report and the maps read them (set with
    // `opcions` by `membre`).
    int dt = 0;           // minutes
    int nivells = 0;      // time levels, as the count question takes them
    std::string rotacio;  // the Earth-rotation multiplier as the file names it: 0.25, 0.5, 1, 2 or 4
};

// A member named `nom` of settings `o`.
Membre membre(const std::string& nom, const Opcions& o);

// The settings of a member that the file says nothing of.
Opcions opcionsexperiment();

// A field file: its path, then the morvask-import options when it is NetCDF.
struct Entrada {
    std::string cami;
    std::vector<std::string> opcions;
};

struct Verificacio {
    int hores;
    Entrada entrada;
};

struct Experiment {
    std::string titol;
    Entrada analisi;
    std::vector<Verificacio> verificacions;  // in increasing lead
    std::vector<Membre> membres;
    int mapes = -1;  // lead in hours of the map panels; -1: the first verifying lead
};

// Reads an experiment file; `nom` names it in the messages. Throws
// std::runtime_error("NAME:LINE: what is wrong").
Experiment llegirexperiment(const std::string& text, const std::string& nom);

// The text of one member's settings, as the experiment file takes them.
std::string textmembre(const Membre& m);

// The experiment file of a ready-made set: `quin` is rotation, filter or
// timestep; `base` settings apply to every member (e.g. "levels=49").
// Throws std::runtime_error for an unknown set.
std::string preset(const std::string& quin, const std::string& analisi, const std::vector<std::string>& verificacions,
                   const std::string& base, int hores);

// The lines a user would type into the dialogue for these settings.
std::string respostes(const Membre& m);

// A field in the morvask.txt format, read as the program reads it.
struct Camp {
    Malla malla;            // the header and the shape (the spacing unused)
    std::vector<double> z;  // files x cols, row by row from lat1
};

// The header and heights of a morvask.txt text, read by the program's own
// reader (decimal numbers only, a rise of more than 1000 m from the
// previous value in reading order replaced by that value) and written as
// the program writes a height (truncated toward zero to whole metres), so
// a verifying field compares with the records of morvask.dat as the
// analysis itself does. Throws std::runtime_error.
Camp llegircamp(const std::string& text, const std::string& nom);

// Whether two fields lie on one grid.
bool mateixamalla(const Camp& a, const Camp& b);

// Record `r` of a morvask.dat held in `dades` (little-endian float32).
std::vector<double> registre(const std::string& dades, int files, int cols, int r);

// Scores of a forecast F against a verifying field V from the analysis A0,
// over the interior points, weighted by the cosine of each row's latitude.
// A score that is not defined (a zero denominator) is NaN.
struct Puntuacio {
    double rmse, biaix, s1, correlacio;
};
Puntuacio puntua(const Camp& malla, const std::vector<double>& F, const std::vector<double>& V,
                 const std::vector<double>& A0);

// A number for the CSV: empty when NaN, else enough digits to read back.
std::string numero(double x);

}  // namespace morvask::experiment
