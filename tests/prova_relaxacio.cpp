#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "ajuda.h"
#include "model/relaxacio.h"

using namespace morvask::proves;

namespace {

std::string sortidade(bool* convergeix) { return sortidasolucio(relaxacio, convergeix); }

// A bump on a 38 x 38 grid whose ring and frame are zero, with d = 0: the
// solution is 0 and the residuals decay slowly, by the factor cos(pi/37)
// a sweep, so that the sweep count follows the amplitude.
void bony(float amplitud) {
    reiniciar(38, 38);
    P.malla.d = 0.0f;
    for (int i = 3; i <= 36; i++)
        for (int j = 3; j <= 36; j++)
            P.X[i][j] = to_float(wide(amplitud) * std::sin(M_PI * (i - 2) / 35.0) * std::sin(M_PI * (j - 2) / 35.0));
}

}  // namespace

TEST(Relaxacio, ContornOmpleElMarc) {
    reiniciar(5, 6);
    for (int i = 1; i <= 5; i++)
        for (int j = 1; j <= 6; j++) P.X[i][j] = (i >= 2 && i <= 4 && j >= 2 && j <= 5) ? 10.0f * i + j : -1;
    contorn(P.malla, P.X);
    EXPECT_EQ(P.X[1][1], P.X[2][2]);
    EXPECT_EQ(P.X[1][6], P.X[2][5]);
    EXPECT_EQ(P.X[5][1], P.X[4][2]);
    EXPECT_EQ(P.X[5][6], P.X[4][5]);
    for (int i = 2; i <= 4; i++) {
        EXPECT_EQ(P.X[i][1], P.X[i][2]);
        EXPECT_EQ(P.X[i][6], P.X[i][5]);
    }
    for (int j = 2; j <= 5; j++) {
        EXPECT_EQ(P.X[1][j], P.X[2][j]);
        EXPECT_EQ(P.X[5][j], P.X[4][j]);
    }
}

TEST(Relaxacio, ForcamentZeroFaUnaEscombrada) {
    for (int n : {2, 5}) {  // also a grid with no interior
        reiniciar(n, n + 1);
        P.malla.d = 278000.0f;
        bool ok;
        EXPECT_EQ(sortidade(&ok), "");
        EXPECT_TRUE(ok);
        EXPECT_EQ(P.comptador, 1);
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n + 1; j++) EXPECT_EQ(P.X[i][j], 0.0f);
    }
}

TEST(Relaxacio, LlindarDeConvergencia) {
    // One interior point, d = 1: the first sweep's sum is |P.X[2][2]|, and the
    // second sweep's is 0.
    const float f001 = 0.001f;  // 0.001000000047..., above the double 0.001
    struct Cas {
        float x;
        int escombrades;
    } casos[] = {
        {f001, 2},
        {std::nextafter(f001, 0.0f), 1},
        {-f001, 2},
        {std::numeric_limits<float>::quiet_NaN(), 1},  // a NaN sum is not above 0.001
    };
    for (const Cas& c : casos) {
        reiniciar(3, 3);
        P.malla.d = 1.0f;
        P.X[2][2] = c.x;
        bool ok;
        sortidade(&ok);
        EXPECT_TRUE(ok) << c.x;
        EXPECT_EQ(P.comptador, c.escombrades) << c.x;
    }
}

TEST(Relaxacio, ElMarcNoCanviaDuranLesEscombrades) {
    reiniciar(7, 8);
    P.malla.d = 1000.0f;
    for (int i = 2; i <= 6; i++)
        for (int j = 2; j <= 7; j++) P.X[i][j] = 1e-6f * (i * 3 - j);
    contorn(P.malla, P.X);
    const std::unique_ptr<GridField[]> copia(new GridField[1]());
    GridField& abans = copia[0];
    std::memcpy(abans, P.X, sizeof abans);
    bool ok;
    sortidade(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GT(P.comptador, 1);
    for (int i = 1; i <= 7; i++) {
        EXPECT_EQ(P.X[i][1], abans[i][1]);
        EXPECT_EQ(P.X[i][8], abans[i][8]);
    }
    for (int j = 1; j <= 8; j++) {
        EXPECT_EQ(P.X[1][j], abans[1][j]);
        EXPECT_EQ(P.X[7][j], abans[7][j]);
    }
    // The forcing kept in forc is the entry value of X.
    EXPECT_EQ(P.camps.forc[3][4], 1e-6f * (3 * 3 - 4));
}

TEST(Relaxacio, EscombradaEnOrdreIResidusAbansDAvancar) {
    // Residuals of one sweep all come from X as it stood before it.
    reiniciar(4, 4);
    P.malla.d = 2.0f;
    P.X[2][2] = 1.0f;
    P.X[3][2] = 2.0f;
    P.X[2][3] = 3.0f;
    P.X[3][3] = 4.0f;
    std::memcpy(P.camps.forc, P.X, sizeof P.camps.forc);
    contorn(P.malla, P.X);
    float suma = escombrada(P.malla, P.X, P.camps.forc, P.camps.resid);
    // resid(2,2) = ((X32 + X12) + X23) + X21 - 4 X22 - 4 forc22
    EXPECT_EQ(P.camps.resid[2][2], ((2.0f + 1.0f) + 3.0f + 1.0f) - 4.0f - 4.0f);
    EXPECT_EQ(P.camps.resid[3][3], ((4.0f + 3.0f) + 4.0f + 2.0f) - 16.0f - 16.0f);
    EXPECT_EQ(P.X[2][2], 1.0f + P.camps.resid[2][2] * 0.25f);
    EXPECT_EQ(suma, std::fabs(P.camps.resid[2][2]) + std::fabs(P.camps.resid[3][2]) + std::fabs(P.camps.resid[2][3]) +
                        std::fabs(P.camps.resid[3][3]));
}

TEST(Relaxacio, LimitDeVintMilEscombrades) {
    // Find, by bisection on the amplitude, the boundary between a solve that
    // converges and one that does not: the one must have made exactly 20000
    // sweeps, the other must fail after its 20001st.
    bool ok;
    float baix = 1e20f, alt = 1e36f;
    bony(baix);
    sortidade(&ok);
    ASSERT_TRUE(ok);
    bony(alt);
    sortidade(&ok);
    ASSERT_FALSE(ok);
    using std::sqrt;
    while (std::nextafter(baix, alt) != alt) {
        float mig = to_float(sqrt(wide(baix) * wide(alt)));
        if (mig == baix || mig == alt) mig = std::nextafter(baix, alt);
        bony(mig);
        sortidade(&ok);
        (ok ? baix : alt) = mig;
        if (alt / baix < 1.00001f) break;
    }
    bony(baix);
    EXPECT_EQ(sortidade(&ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(P.comptador, 20000);
    bony(alt);
    std::string s = sortidade(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(P.comptador, 20001);
    EXPECT_EQ(s.rfind("El proces no convergeix\n\nfiles=38, columnes=38\nEl residu acumulat es : ", 0), 0u) << s;
    EXPECT_EQ(s.back(), '\n');
}

TEST(Relaxacio, MissatgeDeFallada) {
    // Heights of tendency around 1e8 on a 10 x 10 grid: the rounding of X
    // (steps of 8) keeps the residual sum far above 0.001, so the solve
    // fails. The third line gives the last sweep's sum, which the residuals
    // left in resid add up to, in column order, with six decimals.
    reiniciar(10, 10);
    P.malla.d = 1.0f;
    for (int i = 2; i <= 9; i++)
        for (int j = 2; j <= 9; j++) P.X[i][j] = 1e8f + 8.0f * ((i * 7 + j * 13) % 11);
    bool ok;
    std::string s = sortidade(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(P.comptador, 20001);
    float suma = 0.0f;
    for (int j = 2; j <= 9; j++)
        for (int i = 2; i <= 9; i++) suma = suma + std::fabs(P.camps.resid[i][j]);
    ASSERT_GT(suma, 0.001f);
    char esperat[200];
    std::snprintf(esperat, sizeof esperat,
                  "El proces no convergeix\n\nfiles=10, columnes=10\nEl residu acumulat es : %f\n",
                  static_cast<double>(suma));
    EXPECT_EQ(s, esperat);
}
