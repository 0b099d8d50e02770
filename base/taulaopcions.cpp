#include "base/taulaopcions.h"

#include <cstring>

namespace morvask::base {

namespace {

// The options in the order of Opcions, which is also the order of their
// keys in morvask.run and of the settings in an experiment file.
// clau, whole field, real field; in experiment files: name, named values,
// unit, suffix, a count's range, the value when unsaid.
constexpr Opcio OPCIONS[] = {
    {"dtmin", &Opcions::dtmin, nullptr, "dt", {}, "minutes", nullptr, 0, 0, 60},
    {"nintervals", &Opcions::nintervals, nullptr, "levels", {}, "time levels", nullptr, 2, 100000, 25},
    {"nf", nullptr, &Opcions::nf, "rotation", {}, nullptr, "x", 0, 0, 1},
    {"bihemis", &Opcions::bihemis, nullptr, "hemispheres", {{"one", 0}, {"both", 1}}, nullptr, nullptr, 0, 0, 0},
    {"filtrar", &Opcions::filtrar, nullptr, "filter", {{"on", 1}, {"off", 0}}, nullptr, nullptr, 0, 0, 1},
    {"canvisigne", &Opcions::canvisigne, nullptr, "sign", {{"on", 1}, {"off", 0}}, nullptr, nullptr, 0, 0, 0},
    {"equador", &Opcions::equador, nullptr, "equator", {{"on", 1}, {"off", 0}}, nullptr, nullptr, 0, 0, 0},
};

// The questions in the order the dialogue asks them. For each: the option,
// the condition, the form, the words, the answers (key, value, label,
// gloss), a menu's default, the echo, a count's confirmation and its
// threshold, README's name for it, and the page's control (id, initial
// answer, gloss, block, least count).
//
// The smoothing has two questions of opposite sense: with data of one
// hemisphere it asks whether to remove the filter, with both whether to
// apply it, so that 's' gives 0 in the first and 1 in the second.
constexpr Pregunta PREGUNTES[] = {
    {"dtmin",
     nullptr,
     0,
     Forma::menu,
     "\ninterval de temps, en minuts ?",
     {{'1', 15, "15", "15 min"}, {'2', 30, "30", "30 min"}, {'3', 60, "60", "60 min"}},
     0,
     "has triat %s minuts ",
     nullptr,
     0,
     "time step",
     {"interval", "1", "time step, in minutes", nullptr, 0}},
    {"nintervals",
     nullptr,
     0,
     Forma::compte,
     "\nquants d'intervals vols calcular?    ",
     {},
     -1,
     "has triat %s intervals",
     "\nhas triat %s intervals; es correcte ?  (s/n)",
     100,
     "number of time levels",
     {"intervals", "10", "how many time levels, the analysis included: 10 make 9 steps", nullptr, 1}},
    {"nf",
     nullptr,
     0,
     Forma::menu,
     "\nvelocitat de rotacio de la terra?",
     {{'1', 1, "1x", nullptr},
      {'2', 0.5, "0.5x", nullptr},
      {'3', 0.25, "0.25x", nullptr},
      {'4', 2, "2x", nullptr},
      {'5', 4, "4x", nullptr}},
     0,
     "has triat una velocitat de rotacio de   %s",
     nullptr,
     0,
     "Earth rotation",
     {"rotacio", "1", "the Earth's rotation rate, as a multiple of the real one", nullptr, 0}},
    {"bihemis",
     nullptr,
     0,
     Forma::sino,
     "\nles dades son de nomes un hemisferi? (s/n)  ",
     {{'s', 0, nullptr, nullptr}, {'n', 1, nullptr, nullptr}},
     -1,
     nullptr,
     nullptr,
     0,
     "one hemisphere only?",
     {"hemisferi", "s", "does the analysis cover one hemisphere only? (yes/no)", nullptr, 0}},
    {"filtrar",
     "bihemis",
     0,
     Forma::sino,
     "vols treure el filtre passa-baixos? (s/n)  ",
     {{'s', 0, nullptr, "no smoothing"}, {'n', 1, nullptr, "smoothing"}},
     -1,
     nullptr,
     nullptr,
     0,
     "one hemisphere: remove the filter?",
     {"treurefiltre", "n", "turn the low-pass smoothing off?", "unhemisferi", 0}},
    {"filtrar",
     "bihemis",
     1,
     Forma::sino,
     "vols posar el filtre passa-baixos? (s/n)  ",
     {{'s', 1, nullptr, "smoothing"}, {'n', 0, nullptr, "no smoothing"}},
     -1,
     nullptr,
     nullptr,
     0,
     "both hemispheres: apply the filter?",
     {"posarfiltre", "n", "turn the low-pass smoothing on?", "bihemisferi", 0}},
    {"canvisigne",
     "bihemis",
     1,
     Forma::sino,
     "\nvols canviar el signe del parametre de coriolis? (s/n)    ",
     {{'s', 1, nullptr, nullptr}, {'n', 0, nullptr, nullptr}},
     -1,
     nullptr,
     nullptr,
     0,
     "both hemispheres: change the sign of f?",
     {"canvisigne", "n", "change the sign of the Coriolis parameter in the southern half?", "bihemisferi", 0}},
    {"equador",
     "bihemis",
     1,
     Forma::sino,
     "\nvols alterar el valor d'f a la zona equatorial? (s/n)    ",
     {{'s', 1, nullptr, nullptr}, {'n', 0, nullptr, nullptr}},
     -1,
     nullptr,
     nullptr,
     0,
     "both hemispheres: alter f near the equator?",
     {"equador", "n", "alter the Coriolis parameter near the equator?", "bihemisferi", 0}},
};

}  // namespace

Llista<Opcio> opcions() { return {OPCIONS, sizeof OPCIONS / sizeof OPCIONS[0]}; }
Llista<Pregunta> preguntes() { return {PREGUNTES, sizeof PREGUNTES / sizeof PREGUNTES[0]}; }

const Opcio* opcio(const char* clau) {
    for (const Opcio& o : opcions())
        if (std::strcmp(o.clau, clau) == 0) return &o;
    return nullptr;
}

double valor(const Opcions& o, const Opcio& op) {
    return op.enter ? static_cast<double>(o.*op.enter) : static_cast<double>(o.*op.real);
}

void posa(Opcions& o, const Opcio& op, double v) {
    if (op.enter)
        o.*op.enter = static_cast<int32_t>(v);
    else
        o.*op.real = static_cast<float>(v);
}

bool espregunta(const Pregunta& p, const Opcions& o) {
    if (!p.si) return true;
    const Opcio* c = opcio(p.si);
    return c && valor(o, *c) == p.sivalor;
}

int nrespostes(const Pregunta& p) {
    int n = 0;
    while (n < MAXRESPOSTES && p.respostes[n].tecla) n++;
    return n;
}

const Resposta* respostatecla(const Pregunta& p, int tecla) {
    for (int k = 0; k < nrespostes(p); k++)
        if (p.respostes[k].tecla == tecla) return &p.respostes[k];
    return nullptr;
}

const Resposta* respostavalor(const Pregunta& p, double v) {
    for (int k = 0; k < nrespostes(p); k++)
        if (p.respostes[k].valor == v) return &p.respostes[k];
    return nullptr;
}

std::string textpregunta(const Pregunta& p) {
    std::string s = p.text;
    if (p.forma != Forma::menu) return s;
    s += "\n\n";
    for (int k = 0; k < nrespostes(p); k++)
        s += std::string("\t") + p.respostes[k].tecla + " - " + p.respostes[k].etiqueta + "\n";
    return s + "\tenter - " + p.respostes[p.predeterminada].etiqueta + "\n";
}

std::string titol(const Pregunta& p) {
    const std::string s = p.text;
    size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string amb(const char* model, const std::string& text) {
    std::string s = model;
    size_t k = s.find("%s");
    return k == std::string::npos ? s : s.replace(k, 2, text);
}

}  // namespace morvask::base
