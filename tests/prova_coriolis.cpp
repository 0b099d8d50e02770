#include <gtest/gtest.h>

#include <cmath>

#include "ajuda.h"
#include "model/coriolis.h"

using namespace morvask::proves;

namespace {

// The parameter of row r on P's grid with the first latitude and step
// given, for data of both hemispheres (bh 1) or one.
float coriolis(int r, float dlat, float lat1, int bh) {
    P.malla.hdr.dlat = dlat;
    P.malla.hdr.lat1 = lat1;
    P.opcions.bihemis = bh;
    return morvask::model::coriolis(P.malla, P.planeta, P.opcions, r);
}

int filacoriolis(int r, int bh) {
    P.opcions.bihemis = bh;
    return morvask::model::filacoriolis(P.malla, P.opcions, r);
}

}  // namespace

TEST(Coriolis, FilesDeLaZonaEquatorial) {
    for (int nfiles : {10, 11}) {
        reiniciar(nfiles, 5);
        P.opcions.equador = 1;
        // m = 5: rows 5, 6, 7 take rows 8, 9, 10; rows 3, 4 take rows 0, 1.
        int esperat[] = {0, 1, 2, 0, 1, 8, 9, 10, 8, 9, 10, 11};
        for (int r = 1; r <= nfiles; r++) EXPECT_EQ(filacoriolis(r, 1), esperat[r]) << r;
        for (int r = 1; r <= nfiles; r++) EXPECT_EQ(filacoriolis(r, 0), r);
        P.opcions.equador = 0;
        for (int r = 1; r <= nfiles; r++) EXPECT_EQ(filacoriolis(r, 1), r);
    }
}

TEST(Coriolis, ValorDeLaFilaAlterada) {
    reiniciar(11, 5);
    float dlat = 10.0f, lat1 = -50.0f;
    float propi[12];
    for (int r = 0; r <= 11; r++) propi[r] = coriolis(r, dlat, lat1, 0);
    P.opcions.equador = 1;
    EXPECT_EQ(coriolis(5, dlat, lat1, 1), propi[8]);
    EXPECT_EQ(coriolis(3, dlat, lat1, 1), propi[0]);  // row 0: lat1 - dlat
    EXPECT_EQ(coriolis(2, dlat, lat1, 1), propi[2]);
    EXPECT_EQ(coriolis(8, dlat, lat1, 1), propi[8]);  // row m + 3 keeps its own
}

TEST(Coriolis, ValorsFisics) {
    reiniciar(37, 5);
    // 4 pi sin(latitude) / 86400, with pi = 3.14159 also in the angle; the
    // float roundings on the way stay within a few parts in 1e7.
    const double p = 3.14159;
    double f30 = 4 * p * std::sin(30 * p / 180) / 86400, f90 = 4 * p * std::sin(90 * p / 180) / 86400;
    EXPECT_NEAR(coriolis(13, 2.5f, 0.0f, 0), f30, f30 * 3e-7);
    EXPECT_NEAR(coriolis(37, 2.5f, 0.0f, 0), f90, f90 * 3e-7);
    // The latitude 0 evaluates to exactly 0, and so does f.
    float zero = coriolis(1, 2.5f, 0.0f, 0);
    EXPECT_EQ(zero, 0.0f);
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_EQ(coriolis(2, 2.5f, -2.5f, 0), 0.0f);
    // South of the equator f is negative, with the same magnitude.
    EXPECT_EQ(coriolis(2, -2.5f, 0.0f, 0), -coriolis(2, 2.5f, 0.0f, 0));
}

TEST(Coriolis, MultiplicadorDeRotacio) {
    reiniciar(37, 5);
    for (int r = 2; r <= 36; r++) {
        P.opcions.nf = 1.0f;
        float u = coriolis(r, 2.5f, 0.0f, 0);
        P.opcions.nf = 0.5f;
        EXPECT_EQ(coriolis(r, 2.5f, 0.0f, 0), u / 2);
        P.opcions.nf = 2.0f;
        EXPECT_EQ(coriolis(r, 2.5f, 0.0f, 0), u * 2);
        P.opcions.nf = 4.0f;
        EXPECT_EQ(coriolis(r, 2.5f, 0.0f, 0), u * 4);
    }
}
