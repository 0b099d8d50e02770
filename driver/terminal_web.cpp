// The console under WebAssembly (node, or a page's worker). There is no
// terminal to put in raw mode or to flush (its ioctls abort the run), so
// standard input is always read as a redirected one: no typed-ahead
// discard, no clearing and no final key wait.
//
// A solve may take tens of thousands of sweeps between two console lines,
// and the page's worker hears nothing while the program runs: each sweep
// calls the worker's Module.escombrada, when it has one, with the sweeps
// so far and the records written. When it asks (it does now and then, not
// at every sweep), it is given morvask.run as the interruption handler
// would leave it now, so that the page can keep the levels it has if the
// user stops the worker. Under node no module has the function: nothing
// changes.
#include <emscripten.h>

#include <string>

#include "driver/consola.h"
#include "driver/proces.h"
#include "driver/terminal.h"
#include "io/resum.h"

namespace morvask::driver {

namespace {

// clang-format off
EM_JS(int, escombradajs, (int32_t comptador, int32_t registres), {
    return Module["escombrada"] ? Module["escombrada"](comptador, registres) : 0;
});
EM_JS(void, resumjs, (const char* text, size_t n), {
    Module["resum"](HEAPU8.slice(text, text + n));
});
// clang-format on

void avis(int32_t comptador) {
    const Interrupcio& ir = interrupcio();
    if (!escombradajs(comptador, ir.registres) || ir.fase != Fase::encurs) return;
    std::string text = ir.resum;
    afegircuaresum(text, ir.registres, ir.escombrades, nomdesenllac(Desenllac::interromput));
    resumjs(text.data(), text.size());
}

}  // namespace

bool esterminal(FILE*) { return false; }

AvisEscombrada avisescombrades() { return avis; }

void buidarentrada(FILE*) {}

void netejarconsola(FILE*) {}

void pausa() { std::fflush(stdout); }

}  // namespace morvask::driver
