/*
 * Narrows a list of GRIB messages to a single one by successive cuts: the variable, then the
 * pressure level, then the valid time. Each cut works on the candidates the previous one left, so
 * the levels and times on offer belong to the variable and level already chosen, and the order of
 * the cuts matters. A request that cannot be met, or one that still leaves several messages, ends
 * in an ErrorEina that tells the user what was found.
 */
#include "tools/importacio/triagrib.h"

#include <algorithm>

#include "tools/comu/error.h"
#include "tools/importacio/nivell.h"

namespace morvask::eines {
namespace {

// A list read by a person: past this many, the rest are counted.
const size_t LLISTATS = 20;

// A negative `hpa` marks a message that is not on a pressure level, which is then described by its
// `tipusnivell`. The run and the member are added only when known.
std::string descripcio(const Missatge& m) {
    std::string d = "message " + std::to_string(m.numero) + ": " + m.nom + ", " +
                    (m.hpa >= 0 ? textnivell(m.hpa) : m.tipusnivell) + ", valid " +
                    (m.valid.empty() ? "at an unknown time" : m.valid);
    if (!m.referencia.empty()) d += ", from the run of " + m.referencia + " step " + m.pas;
    if (!m.membre.empty()) d += ", member " + m.membre;
    return d;
}

// Each name brings its own leading space, so the callers put the list straight after a colon or a
// word.
std::string llista(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += " " + x;
    return s;
}

// The distinct values of `clau` over `ms`, in the order of their first
// message.
template <typename T, typename F>
std::vector<T> distints(const std::vector<const Missatge*>& ms, F clau) {
    std::vector<T> v;
    for (const Missatge* m : ms)
        if (std::find(v.begin(), v.end(), clau(*m)) == v.end()) v.push_back(clau(*m));
    return v;
}

}  // namespace

Tria triarmissatge(const std::vector<Missatge>& ms, const Demanda& o) {
    const std::string& entrada = o.entrada;
    // Pointers into `ms`, not copies: the index returned at the end is the distance from its first
    // message.
    std::vector<const Missatge*> c;
    for (const Missatge& m : ms) c.push_back(&m);
    auto filtrar = [&c](auto cal) {
        c.erase(std::remove_if(c.begin(), c.end(), [&](const Missatge* m) { return !cal(*m); }), c.end());
    };

    // The variable.
    const std::vector<std::string> noms = distints<std::string>(c, [](const Missatge& m) { return m.nom; });
    std::string nom = o.nomvar;
    if (nom.empty()) {
        if (noms.size() > 1)
            throw ErrorEina("several variables in " + entrada + ", choose one with --var:" + llista(noms));
        nom = noms[0];
    } else if (std::find(noms.begin(), noms.end(), nom) == noms.end()) {
        throw ErrorEina("no variable " + nom + " in " + entrada + " (it holds:" + llista(noms) + ")");
    }
    filtrar([&](const Missatge& m) { return m.nom == nom; });

    // The level: on pressure levels only.
    const std::vector<std::string> tipus = distints<std::string>(
        c, [](const Missatge& m) { return m.hpa >= 0 ? std::string("isobaric") : m.tipusnivell; });
    // The level types are gathered before this cut, since an empty `c` would leave none to name in
    // the error.
    filtrar([](const Missatge& m) { return m.hpa >= 0; });
    if (c.empty())
        throw ErrorEina(nom + " in " + entrada + " is on no pressure level (its levels are of type" + llista(tipus) +
                        "): morvask needs a pressure level, 500 hPa");
    std::vector<double> nivells = distints<double>(c, [](const Missatge& m) { return m.hpa; });
    // Reverse iterators sort from high to low, say 1000, 850, 500, and the index from triarnivell
    // counts in this order.
    std::sort(nivells.rbegin(), nivells.rend());
    const double hpa = nivells[triarnivell(nivells, o.nivell, nom, entrada)];
    // Exact equality works on these doubles because `hpa` was copied from one of these same
    // messages.
    filtrar([&](const Missatge& m) { return m.hpa == hpa; });
    const std::string capnivell = nom + " at " + textnivell(hpa);

    // The time, from the first; an index counts the distinct times.
    std::vector<std::string> temps = distints<std::string>(c, [](const Missatge& m) { return m.valid; });
    // Times written as YYYY-MM-DDTHH:MMZ sort by date, so --time 0 is the earliest whatever the
    // order of the messages. An unknown time is "" and sorts before the others.
    std::sort(temps.begin(), temps.end());
    std::string valid;
    if (!o.data.empty()) {
        if (std::find(temps.begin(), temps.end(), o.data) == temps.end())
            throw ErrorEina("--time " + o.data + ": " + entrada + " has no such time of " + capnivell + " (" +
                            (temps.size() > 1 ? "its " + std::to_string(temps.size()) + " times run from " +
                                                    temps.front() + " to " + temps.back()
                                              : "its one time is " + (temps[0].empty() ? "unknown" : temps[0])) +
                            ")");
        valid = o.data;
    } else {
        if (static_cast<size_t>(o.temps) >= temps.size())
            throw ErrorEina("--time " + std::to_string(o.temps) + " is past the end: " + entrada + " has " +
                            std::to_string(temps.size()) + (temps.size() > 1 ? " times" : " time") + " of " +
                            capnivell + ", 0 to " + std::to_string(temps.size() - 1));
        valid = temps[o.temps];
    }
    filtrar([&](const Missatge& m) { return m.valid == valid; });

    // `c` still holds a message, as `valid` came from its own times. Several remain when, for
    // example, two ensemble members or two runs share the variable, level and valid time.
    if (c.size() > 1) {
        std::string s = std::to_string(c.size()) + " messages of " + entrada + " hold " + capnivell + " valid at " +
                        (valid.empty() ? "the same unknown time" : valid) +
                        ", and --var, --level and --time cannot tell them apart:";
        // With 25 messages, 20 are described and the last line says "and 5 more".
        for (size_t k = 0; k < c.size() && k < LLISTATS; k++) s += "\n  " + descripcio(*c[k]);
        if (c.size() > LLISTATS) s += "\n  and " + std::to_string(c.size() - LLISTATS) + " more";
        throw ErrorEina(s);
    }
    Tria t;
    t.index = c[0] - ms.data();
    t.posicio.analisi = valid;
    t.posicio.perque = c[0]->perque;
    t.posicio.nivell = textnivell(hpa);
    return t;
}

}  // namespace morvask::eines
