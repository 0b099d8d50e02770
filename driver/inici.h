// The start of a run, from the constants to the grid spacing: what the
// program, the tests and the benchmarks all do before a first step.
#pragma once

#include <cstddef>
#include <cstdio>

#include "model/configuracio.h"

// g, the start value of d, and pi.
void constants();

// The constants, then the whole input read and checked (the header into
// conf.hdr, cols and files, the heights into buf, despiked), then the grid
// spacing d from the latitude step. Returns false, with the reason in
// `missatge`, when the input cannot start a run.
bool iniciar(FILE* entrada, Configuracio& conf, float* buf, char* missatge, size_t mida);
