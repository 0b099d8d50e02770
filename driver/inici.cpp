/*
 * Prepares the shared state a run starts from, stopping at the first input error.
 */
#include "driver/inici.h"

#include "io/camp.h"
#include "model/derivades.h"
#include "model/estat.h"

void constants() {
    g = 9.81f;
    d = 55600.0f;
    pi = 3.14159f;
}

bool iniciar(FILE* entrada, Configuracio& conf, float* buf, char* missatge, size_t mida) {
    // Resets d, so a repeated call does not start from the previous spacing.
    constants();
    if (!llegirentrada(entrada, conf.hdr, cols, files, buf, missatge, mida)) return false;
    d = espaiat(d, conf.hdr[6]);
    return true;
}
