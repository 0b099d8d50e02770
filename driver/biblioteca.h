// The forecast as a library: make a forecast from an analysis and the
// run's settings, advance it a step at a time, read its field, its sweep
// counts and its outcome, and write its files. The program's driver, the
// benchmarks and the tests run their forecasts through it; it never
// touches the console, so that other front ends can use it too.
//
//     Analisi a;
//     std::string missatge;
//     if (!llegiranalisi(entrada, a, missatge)) ...;     // a morvask.txt
//     Opcions o;                                        // the dialogue's answers
//     o.nintervals = 10;
//     std::unique_ptr<Previsio> p = crearprevisio(a, o);
//     escriureregistre(dades, *p);                      // the analysis, record 0
//     while (desenllac(*p) == Desenllac::encurs) {
//         if (avancar(*p) == Desenllac::noconvergeix) break;
//         escriureregistre(dades, *p);                  // each step's level
//     }
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/graella.h"
#include "base/opcions.h"
#include "driver/vida.h"
#include "model/escombrada/rapida.h"
#include "model/pas.h"
#include "model/previsio.h"
#include "driver/espai.h"

namespace morvask::driver {

// An analysis as morvask.txt holds it: the grid's header and shape, and
// the heights row by row, despiked as the program reads them.
struct Analisi {
    Malla malla;
    std::vector<float> alcades;  // files x cols
};

// Reads and checks a whole morvask.txt from `entrada`. False, with the
// reason (which names morvask.txt) in `missatge`, when it cannot start a
// forecast.
bool llegiranalisi(FILE* entrada, Analisi& a, std::string& missatge);

// A forecast of `a` by the settings `o`, its heights those of the analysis
// and its grid spacing from the latitude step; its sweeper takes `ajustos`.
std::unique_ptr<Previsio> crearprevisio(const Analisi& a, const Opcions& o, const Ajustos& ajustos = Ajustos());

// The same start in a forecast that exists (its fields outside the grid,
// its counters and its sweeper as they are).
void carregar(Previsio& p, const Analisi& a, const Opcions& o);

// How a forecast stands (the run's end of driver/vida.h, as far as the
// model knows it): steps still to take (encurs), every time level asked
// for computed (complet; at least one step is always taken), or a solve
// that did not converge, which ends it (noconvergeix).
Desenllac desenllac(const Previsio& p);

// Takes the next step (the straightforward solve with `resoldre` =
// relaxaciodirecta); returns how the forecast stands after it.
Desenllac avancar(Previsio& p, Solucio resoldre = relaxacio);

// The time levels that the data file holds: the analysis and one per step.
int32_t nivells(const Previsio& p);

// Appends the current heights to a data file as one record. False when a
// write failed.
bool escriureregistre(FILE* dades, const Previsio& p);

// The descriptor for p's grid from a template; false, with `fet`
// untouched, when the template has fewer than four line feeds.
bool escriuredescriptor(const std::string& plantilla, const Previsio& p, std::string& fet);

// The path and the most threads that p's sweeps take.
Cami cami(const Previsio& p);
int fils(Previsio& p);

}  // namespace morvask::driver
