#include <gtest/gtest.h>

#include <cmath>

#include "ajuda.h"
#include "model/derivades.h"

using namespace morvask::proves;

TEST(Derivades, Espaiat) {
    struct Cas {
        float hdr6, d;
    } casos[] = {{0.5f, 55600.0f},  {1.0f, 111200.0f},   {2.5f, 278000.0f},
                 {1.5f, 166800.0f}, {-1.5f, -166800.0f}, {0.0f, 0.0f}};
    for (const Cas& c : casos) EXPECT_EQ(espaiat(55600.0f, c.hdr6), c.d) << c.hdr6;
    // One rounding at the end: 55600 * 0.1f is not rounded before doubling.
    EXPECT_EQ(espaiat(55600.0f, 0.1f), to_float((wide(55600.0f) * wide(0.1f)) * 2));
}

TEST(Derivades, CampLinealDonaElMateixValorATotsElsEsquemes) {
    // F = c * j along x (and c * i along y): every stencil of the direction
    // gives exactly c / d, the other direction exactly 0.
    const int nfiles = 9, ncols = 11;
    const float c = 7.0f;
    for (int direccio = 0; direccio <= 1; direccio++) {
        reiniciar(nfiles, ncols);
        P.malla.d = 278000.0f;
        for (int i = 1; i <= nfiles; i++)
            for (int j = 1; j <= ncols; j++) P.geopot[i][j] = c * (direccio == 0 ? j : i);
        for (int i = 2; i <= nfiles - 1; i++)
            for (int j = 2; j <= ncols - 1; j++) {
                EXPECT_EQ(derivadacamp(P.malla, P.geopot, i, j, direccio), wide(c) / wide(P.malla.d))
                    << i << "," << j << " dir " << direccio;
                EXPECT_EQ(derivadacamp(P.malla, P.geopot, i, j, 1 - direccio), 0) << i << "," << j;
            }
    }
}

TEST(Derivades, CampConstantDonaZero) {
    reiniciar(8, 8);
    P.malla.d = 111200.0f;
    for (int i = 1; i <= 8; i++)
        for (int j = 1; j <= 8; j++) P.geopot[i][j] = 5500.0f;
    for (int i = 2; i <= 7; i++)
        for (int j = 2; j <= 7; j++)
            for (int dir = 0; dir <= 1; dir++) EXPECT_EQ(derivadacamp(P.malla, P.geopot, i, j, dir), 0);
}

TEST(Derivades, EsquemaSegonsLaPosicio) {
    // A cubic, F = j^3 (or i^3), tells the stencils apart: the centred
    // second-order difference gives (3j^2 + 1) / d, the fourth-order one
    // 3j^2 / d, the one-sided ones their own differences.
    reiniciar(9, 9);
    P.malla.d = 2.0f;
    for (int i = 1; i <= 9; i++)
        for (int j = 1; j <= 9; j++) {
            P.geopot[i][j] = static_cast<float>(j * j * j);
            P.X[i][j] = static_cast<float>(i * i * i);
        }
    auto cub = [](int k) { return static_cast<ext>(k * k * k); };
    struct Cas {
        int i, j;
        ext x;
    } casos[] = {
        {5, 2, (cub(3) - cub(2)) / 2},                                 // column 2: forward
        {5, 8, (cub(8) - cub(7)) / 2},                                 // column cols - 1: backward
        {5, 3, (cub(4) - cub(2)) / 4},                                 // second ring
        {5, 7, (cub(8) - cub(6)) / 4}, {5, 4, (3 * 16) / ext(2)},      // fourth order, exact for a cubic
        {5, 6, (3 * 36) / ext(2)},     {2, 5, (cub(6) - cub(4)) / 4},  // edge ring along the direction: centred
        {8, 4, (cub(5) - cub(3)) / 4}, {2, 2, (cub(3) - cub(2)) / 2},  // corner
    };
    for (const Cas& c : casos) {
        EXPECT_EQ(derivadacamp(P.malla, P.geopot, c.i, c.j, 0), c.x) << c.i << "," << c.j;
        // The same along y on the transposed field.
        EXPECT_EQ(derivadacamp(P.malla, P.X, c.j, c.i, 1), c.x) << c.j << "," << c.i;
    }
}

TEST(Derivades, CincColumnesFanServirLaDiferenciaCentrada) {
    reiniciar(7, 5);
    P.malla.d = 1.0f;
    float fila[] = {0, 1, 10, 100, 1000, 10000};
    for (int i = 1; i <= 7; i++)
        for (int j = 1; j <= 5; j++) P.geopot[i][j] = fila[j];
    EXPECT_EQ(derivadacamp(P.malla, P.geopot, 4, 3, 0), (wide(1000.0f) - wide(10.0f)) / 2);
}

TEST(Derivades, EspaiatNegatiuCanviaElSigne) {
    reiniciar(9, 9);
    for (int i = 1; i <= 9; i++)
        for (int j = 1; j <= 9; j++) P.geopot[i][j] = static_cast<float>(i * j + j * j);
    ext positiu[10][10][2];
    P.malla.d = espaiat(55600.0f, 1.5f);
    for (int i = 2; i <= 8; i++)
        for (int j = 2; j <= 8; j++)
            for (int dir = 0; dir <= 1; dir++) positiu[i][j][dir] = derivadacamp(P.malla, P.geopot, i, j, dir);
    P.malla.d = espaiat(55600.0f, -1.5f);
    for (int i = 2; i <= 8; i++)
        for (int j = 2; j <= 8; j++)
            for (int dir = 0; dir <= 1; dir++)
                EXPECT_EQ(derivadacamp(P.malla, P.geopot, i, j, dir), -positiu[i][j][dir]);
}

TEST(Derivades, EspaiatZeroDonaInfinitsINaN) {
    reiniciar(9, 9);
    P.malla.d = 0.0f;
    P.geopot[5][6] = 1.0f;
    using std::isinf, std::isnan;
    EXPECT_TRUE(isinf(derivadacamp(P.malla, P.geopot, 5, 5, 0)));
    EXPECT_TRUE(isnan(derivadacamp(P.malla, P.geopot, 5, 5, 1)));
}
