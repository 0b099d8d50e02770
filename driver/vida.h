// The life of a run: the driver's phase, which tells the signal handler
// what it finds changed, and the end that morvask.run's `final` gives.
//
//                 comencar                          acabar
//   Fase::abans ------------> Fase::encurs -----------------------> Fase::acabada
//   no file changed           final = encurs                        final = complet or noconvergeix
//                                  |
//                                  +--- errordades ---> final = error
//                                       (the phase stays: the process ends next)
//
//   any phase --- atendre, the signal handler ---> exit with 128 + the signal;
//                                                  from Fase::encurs, final = interromput
//
// comencar, acabar and errordades are execucio.cpp's, atendre proces.cpp's.
// Each change of phase, with the write of morvask.run that goes with it,
// runs inside a seccio (proces.h): the handler never finds one half done.
#pragma once

#include "driver/espai.h"

namespace morvask::driver {

enum class Fase {
    abans,    // before any file changes
    encurs,   // the run: morvask.ctl replaced, morvask.dat emptied, morvask.run begun
    acabada,  // after its end, when morvask.run says how it ended
};

// How the run ended, as morvask.run's `final` says it (nomdesenllac).
enum class Desenllac { encurs, complet, noconvergeix, interromput, error };

// The text of `final` for `desenllac`. Async-signal-safe: the handler writes it.
inline const char* nomdesenllac(Desenllac desenllac) {
    switch (desenllac) {
        case Desenllac::encurs: return "encurs";
        case Desenllac::complet: return "complet";
        case Desenllac::noconvergeix: return "noconvergeix";
        case Desenllac::interromput: return "interromput";
        case Desenllac::error: return "error";
    }
    return "error";
}

}  // namespace morvask::driver
