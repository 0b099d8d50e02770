#include <gtest/gtest.h>

#include "ajuda.h"
#include "model/filtre.h"

using namespace morvask::proves;

TEST(Filtre, SisColumnesEnSerie) {
    // The x pass works in place: each point uses its already smoothed west
    // neighbour. The y pass changes nothing since every column is constant.
    reiniciar(4, 6);
    float fila[] = {0, 0, 0, 4, 0, 0, 0};
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 6; j++) P.geopot[i][j] = fila[j];
    filtre(P);
    float esperat[] = {0, 0, 1, 2.25f, 0.5625f, 0.140625f, 0};
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 6; j++) EXPECT_EQ(P.geopot[i][j], esperat[j]) << i << "," << j;
}

TEST(Filtre, PassadaEnYIPassadaEnX) {
    // Down a column the y pass runs in place like the x pass along a row.
    reiniciar(6, 3);
    float columna[] = {0, 0, 0, 4, 0, 0, 0};
    for (int i = 1; i <= 6; i++)
        for (int j = 1; j <= 3; j++) P.X[i][j] = columna[i];
    filtre2(P);
    float y[] = {0, 0, 1, 2.25f, 0.5625f, 0.140625f, 0};
    for (int i = 1; i <= 6; i++)
        for (int j = 1; j <= 3; j++) EXPECT_EQ(P.X[i][j], y[i]) << i << "," << j;
    // A spike spreads over both passes; the frame rows and columns take part,
    // the corners never change.
    reiniciar(4, 4);
    P.X[2][2] = 4.0f;
    P.X[1][1] = 8.0f;
    filtre2(P);
    float esperat[5][5] = {
        {0}, {0, 8, 2, 0.5f, 0}, {0, 2, 1.5f, 0.375f, 0}, {0, 0.5f, 0.375f, 0.09375f, 0}, {0, 0, 0, 0, 0}};
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 4; j++) EXPECT_EQ(P.X[i][j], esperat[i][j]) << i << "," << j;
}

TEST(Filtre, CampConstantIGraellesPetites) {
    for (int n : {1, 2, 3, 7}) {
        reiniciar(n, n + 1);
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n + 1; j++) P.geopot[i][j] = 5432.125f;
        P.geopot[0][0] = 1.0f;  // outside the grid: never read or written
        filtre(P);
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n + 1; j++) EXPECT_EQ(P.geopot[i][j], 5432.125f);
        EXPECT_EQ(P.geopot[0][0], 1.0f);
        EXPECT_EQ(P.geopot[n + 1][n + 2], 0.0f);
    }
}

TEST(Filtre, Decisio) {
    struct Cas {
        int bihemis, filtrar, comptador;
        bool filtra;
    } casos[] = {
        {0, 1, 0, true},  {0, 0, 0, false},    {0, 0, 3001, false}, {0, 0, 20000, false}, {1, 1, 0, true},
        {1, 0, 0, false}, {1, 0, 3000, false}, {1, 0, 3001, true},  {1, 1, 3001, true},
    };
    for (const Cas& c : casos)
        EXPECT_EQ(calfiltrar(c.bihemis, c.filtrar, c.comptador), c.filtra)
            << c.bihemis << " " << c.filtrar << " " << c.comptador;
}
