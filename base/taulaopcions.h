// The run's options in one table: for each, how the dialogue asks it and
// what each answer gives, its key in morvask.run, its name in experiment
// files and its control on the page. The dialogue, morvask.run's writer and
// reader, the experiment tool and the page's generator all read it, so that
// an option is its field in Opcions and its rows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/opcions.h"

namespace morvask::base {

// A run of constant rows, for range-for.
template <class T>
struct Llista {
    const T* primer;
    size_t n;
    const T* begin() const { return primer; }
    const T* end() const { return primer + n; }
};

// A value that a setting of an experiment file names in words.
struct NomValor {
    const char* nom;  // nullptr: an unused place
    double valor;
};

// One field of Opcions.
struct Opcio {
    const char* clau;         // its key in morvask.run, the field's own name
    int32_t Opcions::*enter;  // the field when whole ("%d" in morvask.run)...
    float Opcions::*real;     // ...or when real ("%g")
    // In experiment files: the setting's name, and its values named in
    // words; a setting without them names the values of its menu as "%g"
    // writes them, or is a count from `minim` to `maxim`.
    const char* nom;
    NomValor noms[2];
    const char* unitat;  // what its numbers are, for the messages: "minutes"
    const char* sufix;   // may follow a value, and is dropped: "x" of "2x"
    int32_t minim, maxim;
    double experiment;  // a member's value where the file says none
};

enum class Forma {
    menu,    // one character from a numbered list; any other takes the default
    compte,  // a whole number, confirmed with s/n above a threshold
    sino,    // s or n; any other puts the question again
};

// One answer of a menu or of a yes/no question.
struct Resposta {
    char tecla;            // what is typed; 0: an unused place
    double valor;          // the value it gives the option
    const char* etiqueta;  // a menu's text for it, in its list and its echo: "0.5x"
    const char* glossa;    // in English, for README: "15 min", "no smoothing"; nullptr: none
};

// A menu answers with one digit.
const int MAXRESPOSTES = 9;

// What the page shows for a question.
struct Control {
    const char* id;       // the form element's id
    const char* inicial;  // the answer it starts at (a list shows it first)
    const char* glossa;   // in English, beside the question
    const char* grup;     // the block that holds the questions of its condition; nullptr: none
    int32_t minim;        // a count's least value
};

// One question of the dialogue, in the order it asks them.
struct Pregunta {
    const char* opcio;  // the key of the option it sets
    const char* si;     // asked only when this option (a key) has the value `sivalor`; nullptr: always
    double sivalor;
    Forma forma;
    // The question's words with the blanks the console puts around them;
    // a menu's list follows them.
    const char* text;
    Resposta respostes[MAXRESPOSTES];
    int predeterminada;  // a menu's answer for any other input, an index into `respostes`
    // The echo of the answer ("%s": a menu's label, the count) and a
    // count's confirmation ("%s": the count), asked above `llindar`.
    const char* eco;
    const char* confirmacio;
    int32_t llindar;
    const char* nom;  // in English, as README's table of answers names it
    Control control;
};

Llista<Opcio> opcions();
Llista<Pregunta> preguntes();

// The option of `clau`; nullptr for none.
const Opcio* opcio(const char* clau);

double valor(const Opcions& o, const Opcio& op);
void posa(Opcions& o, const Opcio& op, double v);

// Whether the dialogue asks `p` of settings that hold `o` so far.
bool espregunta(const Pregunta& p, const Opcions& o);

int nrespostes(const Pregunta& p);
// The answer typed as `tecla`, or nullptr.
const Resposta* respostatecla(const Pregunta& p, int tecla);
// The answer that gives `v`, or nullptr.
const Resposta* respostavalor(const Pregunta& p, double v);

// What the console shows to ask `p`: its words, then a menu's list and its
// default.
std::string textpregunta(const Pregunta& p);

// The question's words without the blanks around them, as the page shows them.
std::string titol(const Pregunta& p);

// `model` with its "%s" replaced by `text`.
std::string amb(const char* model, const std::string& text);

}  // namespace morvask::base
