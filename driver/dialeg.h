// The run-configuration dialogue.
#pragma once

#include <cstdio>

#include "driver/consola.h"

// The seven settings that the dialogue gives.
struct Respostes {
    int dtmin = 15;
    int nintervals = 0;
    float nf = 1.0f;
    int bihemis = 0;
    int filtrar = 0;
    int canvisigne = 0;
    int equador = 0;
};

enum class Final { complet, senseentrada };

// Asks the questions on `out` and reads the answers from `in`. Ends with
// `senseentrada` when the input ends at a question that has no default
// (the count and the yes/no questions).
Final dialeg(Lector& in, FILE* out, Respostes* r);
