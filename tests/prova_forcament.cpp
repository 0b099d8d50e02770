/*
 * Checks forcament by running it on small synthetic height fields and reading back what it leaves
 * in the shared state P. Each test rebuilds P through reiniciar, sets the grid and options, and
 * calls forcament. Where two runs are compared, X is copied out first, because the next call
 * overwrites it. Most comparisons are exact, so the expected values repeat the rounding of the
 * code under test step by step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ajuda.h"
#include "model/coriolis.h"
#include "model/derivades.h"
#include "model/forcament.h"

using namespace morvask::proves;

namespace {

// A grid with a wave in it, on latitudes 10 to 10 + 2.5 (files - 1).
void ona(int nfiles, int ncols) {
    reiniciar(nfiles, ncols);
    P.malla.hdr.lat1 = 10.0f;
    P.malla.hdr.dlat = 2.5f;
    P.malla.d = espaiat(55600.0f, P.malla.hdr.dlat);
    // Heights are rounded to whole numbers: at i = 1, j = 1 the wave gives 5536.41, stored as
    // 5536.
    for (int i = 1; i <= nfiles; i++)
        for (int j = 1; j <= ncols; j++)
            P.geopot[i][j] = std::round(5500.0f + 80.0f * std::sin(0.7f * j) * std::cos(0.45f * i) - 10.0f * i);
}

}  // namespace

TEST(Forcament, CampConstant) {
    reiniciar(12, 10);
    P.malla.hdr.lat1 = 10.0f;
    P.malla.hdr.dlat = 2.5f;
    P.malla.d = espaiat(55600.0f, P.malla.hdr.dlat);
    for (int i = 1; i <= 12; i++)
        for (int j = 1; j <= 10; j++) P.geopot[i][j] = 5500.0f;
    forcament(P);
    // Only the interior is checked. With no height differences the vorticity term vanishes, so eta
    // must be exactly f for the row. A result of -0 also passes, since it compares equal to 0.
    for (int i = 2; i <= 11; i++)
        for (int j = 2; j <= 9; j++) {
            EXPECT_EQ(P.camps.eta[i][j], coriolis(P.malla, P.planeta, P.opcions, i)) << i << "," << j;
            EXPECT_EQ(P.camps.ug[i][j], 0.0f);
            EXPECT_EQ(P.camps.vg[i][j], 0.0f);
            EXPECT_EQ(P.X[i][j], 0.0f);
        }
}

TEST(Forcament, ElMarcDeXNoEsToca) {
    ona(9, 11);
    // 123 marks cells that forcament has not written: it must survive on the border and be gone
    // from the interior.
    for (int i = 1; i <= 9; i++)
        for (int j = 1; j <= 11; j++) P.X[i][j] = 123.0f;
    forcament(P);
    for (int i = 1; i <= 9; i++) {
        EXPECT_EQ(P.X[i][1], 123.0f);
        EXPECT_EQ(P.X[i][11], 123.0f);
    }
    for (int j = 1; j <= 11; j++) {
        EXPECT_EQ(P.X[1][j], 123.0f);
        EXPECT_EQ(P.X[9][j], 123.0f);
    }
    EXPECT_NE(P.X[5][5], 123.0f);
}

TEST(Forcament, CanviDeSigneALaMeitatInferior) {
    for (int nfiles : {40, 41}) {
        ona(nfiles, 12);
        P.opcions.bihemis = 1;
        P.opcions.nf = 2.0f;  // no amplification, so only the sign option acts
        forcament(P);
        static GridField sense;
        std::memcpy(sense, P.X, sizeof sense);
        P.opcions.canvisigne = 1;
        forcament(P);
        int negades = 0;
        for (int i = 2; i <= nfiles - 1; i++)
            for (int j = 2; j <= 11; j++) {
                // 40 and 41 both halve to 20 in integer division, and the flip must stop at row 19
                // for both.
                if (i <= 19) {
                    EXPECT_EQ(P.X[i][j], -sense[i][j]) << nfiles << ": " << i << "," << j;
                    // Zeros pass with either sign, so only nonzero values count: over 100 of the
                    // 18 x 10 flipped cells.
                    negades += sense[i][j] != 0;
                } else {
                    EXPECT_EQ(P.X[i][j], sense[i][j]) << nfiles << ": " << i << "," << j;
                }
            }
        EXPECT_GT(negades, 100);
    }
}

TEST(Forcament, AmplificacioDeLAdveccioPositiva) {
    // Only nf = 1 with both hemispheres amplifies: compare with the run
    // that has one hemisphere (the same f, winds and gradients).
    for (float multiplicador : {1.0f, 2.0f, 0.5f}) {
        ona(14, 16);
        P.opcions.nf = multiplicador;
        forcament(P);
        static GridField un;
        std::memcpy(un, P.X, sizeof un);
        P.opcions.bihemis = 1;
        forcament(P);
        int amplificats = 0;
        for (int i = 2; i <= 13; i++) {
            ext fg = wide(coriolis(P.malla, P.planeta, P.opcions, i)) / wide(9.81f);
            for (int j = 2; j <= 15; j++) {
                // A is rounded to float before it is multiplied by f/g; keeping it wide could
                // change the last bit and break the exact comparisons.
                float A = -to_float(wide(P.camps.ug[i][j]) * wide(P.camps.detadx[i][j]) +
                                    wide(P.camps.vg[i][j]) * wide(P.camps.detady[i][j]));
                ASSERT_EQ(un[i][j], to_float(fg * wide(A)));
                if (multiplicador == 1.0f && A > 0) {
                    // The factor is the double 1.05, and the amplified A is rounded to float again
                    // before f/g is applied.
                    EXPECT_EQ(P.X[i][j], to_float(fg * wide(to_float(wide(A) * wide(1.05)))));
                    amplificats++;
                } else {
                    EXPECT_EQ(P.X[i][j], un[i][j]);
                }
            }
        }
        if (multiplicador == 1.0f) {
            EXPECT_GT(amplificats, 20);
        }
    }
}

TEST(Forcament, FilaAmbFZeroDonaNaN) {
    ona(9, 9);
    // The grid spacing depends on dlat, not lat1, so it stays valid. A finite A times f/g = 0
    // would give 0, so NaN shows that A itself is not finite.
    P.malla.hdr.lat1 = -2.5f;  // row 2 lies at latitude 0
    forcament(P);
    for (int j = 2; j <= 8; j++) EXPECT_TRUE(std::isnan(P.X[2][j])) << j;
}
