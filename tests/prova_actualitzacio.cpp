/*
 * Runs one height update on a grid filled with a single height and a single X, then compares one
 * row exactly with a worked result. The cases cover one and both hemispheres, and the rows around
 * the middle one.
 */
#include <gtest/gtest.h>

#include "ajuda.h"
#include "model/actualitzacio.h"

using namespace morvask::proves;

namespace {

// Updates a grid of `nfiles` rows and 2 columns and returns the new height
// of row `fila`.
float actualitzat(int nfiles, int fila, float z, float x, int dtmin, int bh) {
    reiniciar(nfiles, 2);
    P.opcions.bihemis = bh;
    for (int i = 1; i <= nfiles; i++)
        for (int j = 1; j <= 2; j++) {
            P.geopot[i][j] = z;
            P.X[i][j] = x;
        }
    actualitzacio(P.malla, dtmin, P.opcions.bihemis, P.X, P.geopot);
    // Both columns hold the same values, so column 1 stands for the row.
    return P.geopot[fila][1];
}

}  // namespace

TEST(Actualitzacio, Valors) {
    struct Cas {
        int nfiles, fila;
        float z, x;
        int dtmin, bihemis;
        float nou;
    } casos[] = {
        {37, 1, 5500.0f, 0.0625f, 15, 0, 5556.25f},
        {37, 1, 5500.0f, 0.0625f, 15, 1, 5555.7099609375f},
        {37, 18, 5500.0f, 0.0625f, 15, 1, 5500.0f},  // the middle row keeps its value
        {36, 18, 5500.0f, 0.0625f, 15, 1, 5500.0f},
        {36, 17, 5500.0f, 0.0f, 15, 1, 5499.4599609375f},
        {37, 19, 5500.0f, 0.0f, 60, 1, 5497.83984375f},
        {37, 37, 5500.0f, 0.0f, 30, 1, to_float(wide(5500.0f) - wide(1800) * wide(0.0006))},
        {37, 5, 5500.0f, 0.001f, 15, 0, 5500.89990234375f},
    };
    for (const Cas& c : casos)
        EXPECT_EQ(actualitzat(c.nfiles, c.fila, c.z, c.x, c.dtmin, c.bihemis), c.nou)
            << c.nfiles << " " << c.fila << " " << c.dtmin << " " << c.bihemis;
}
