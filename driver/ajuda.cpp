/*
 * Builds the help text as one string: a fixed opening, an entry for each question in the table of
 * options, and a fixed closing. The entries are made at call time from the table that the dialogue
 * also walks, so a question changed there changes here too. Nothing is printed; the caller gets
 * the string.
 */
#include "driver/ajuda.h"

#include "base/taulaopcions.h"

namespace morvask::driver {

namespace {

const char* const INICI =
    "Usage: morvask\n"
    "\n"
    "Steps a gridded 500 hPa geopotential height analysis forward with the\n"
    "barotropic vorticity equation and writes every time level for GrADS.\n"
    "\n"
    "It works in the current folder: it reads the analysis morvask.txt and\n"
    "the GrADS descriptor morvask.ctl, asks its questions on the console,\n"
    "writes every time level to morvask.dat and an account of the run to\n"
    "morvask.run, and patches morvask.ctl to the run's grid and times.\n"
    "\n"
    "The questions, in Catalan, in the order they are asked; each answer is\n"
    "a line of standard input:\n";

// Written by hand, unlike the questions: the sample's five answers follow the order of the table,
// so a change there must be carried over here.
const char* const FINAL =
    "A typical run, 15-minute steps, ten time levels, the real Earth, one\n"
    "hemisphere, the smoothing kept:\n"
    "  printf '1\\n10\\n1\\ns\\nn\\n' | morvask\n"
    "\n"
    "Environment:\n"
    "  MORVASK_THREADS  the most threads a sweep may use (1: one thread)\n"
    "  MORVASK_CORES    the cores the default thread count may take\n"
    "  MORVASK_ISA      the sweep's path: avx512, avx2, doble or portable\n"
    "A value that cannot be taken is said on standard error, and the default\n"
    "taken instead.\n"
    "\n"
    "Exit status:\n"
    "  0        a full forecast: every time level asked for is in morvask.dat\n"
    "  1        the run could not start, an answer was missing, memory ran\n"
    "           out or a write failed\n"
    "  2        a solve did not converge; the levels before it stay\n"
    "  128+n    stopped by signal n (130 for Ctrl-C); only whole time levels\n"
    "           stay in morvask.dat\n"
    "\n"
    "--version prints the version. Any other arguments are ignored: the\n"
    "dialogue starts.\n"
    "\n"
    "See morvask(1) and morvask-files(5).\n";

// A menu's answers, "1 = 15 min, 2 = 30 min, 3 = 60 min", the English gloss
// of each where the table has one.
std::string respostes(const Pregunta& p) {
    std::string s;
    for (int k = 0; k < nrespostes(p); k++) {
        const Resposta& a = p.respostes[k];
        s += std::string(k ? ", " : "") + a.tecla + " = " + (a.glossa ? a.glossa : a.etiqueta);
    }
    return s;
}

std::string resposta(const Pregunta& p) {
    switch (p.forma) {
        case Forma::menu: {
            const Resposta& d = p.respostes[p.predeterminada];
            // `predeterminada` is an index into `respostes`, not the key to type.
            return respostes(p) + "; any other: " + (d.glossa ? d.glossa : d.etiqueta);
        }
        // The threshold itself needs no confirmation: with 100, an answer of 100 is taken at once
        // and 101 is asked about.
        case Forma::compte: return "a whole number; above " + std::to_string(p.llindar) + ", confirmed with s";
        case Forma::sino: break;
    }
    // Only yes/no questions get here. The first answer's gloss decides for them all; a later
    // answer without one shows its label.
    return p.respostes[0].glossa ? respostes(p) : "s or n";
}

}  // namespace

std::string textajuda() {
    std::string s = INICI;
    for (const Pregunta& p : preguntes()) {
        const std::string nom = p.nom;
        // A name that ends in a question mark gets no colon after it. The name must not be empty,
        // since back() reads its last character.
        s += "  " + titol(p) + "\n      " + nom + (nom.back() == '?' ? " " : ": ") + resposta(p) + "\n";
    }
    return s + "\n" + FINAL;
}

}  // namespace morvask::driver
