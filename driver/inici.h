// The start of a run, from the constants to the grid spacing: what the
// program, the tests and the benchmarks all do before a first step.
#pragma once

#include <cstddef>
#include <cstdio>

#include "model/configuracio.h"

// g, the start value of d, and pi.
void constants();

// The constants, then the header (into conf.hdr, cols and files) and
// every height checked, then the grid spacing d from the latitude step.
// The stream is left at the first height. Returns false, with the reason
// in `missatge`, when the input cannot start a run.
bool iniciar(FILE* entrada, Configuracio& conf, char* missatge, size_t mida);
