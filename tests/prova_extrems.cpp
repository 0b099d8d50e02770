// Extreme numbers in whole runs: the model carries infinities and NaNs on
// with no trap and no test of its own, every record is written whole
// (a value that is not a number or lies outside the int range as
// -2147483648), and the run ends as it would with ordinary numbers.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ajuda.h"

using namespace morvask::proves;

namespace {

const float FORA = -2147483648.0f;  // the value written for NaN and infinities

// `txt` with its value number k (0 to 5: the header) replaced by `v`.
std::string ambvalor(const std::string& txt, int k, const std::string& v) {
    std::istringstream s(txt);
    std::ostringstream r;
    std::string t;
    for (int n = 0; s >> t; n++) r << (n == k ? v : t) << "\n";
    return r.str();
}

// The heights of an input file, as whole numbers (the reader's floats of
// them, which its generator gives).
std::vector<float> alcades(const std::string& txt) {
    std::istringstream s(txt);
    std::vector<float> v;
    for (float h; s >> h;) v.push_back(h);
    return std::vector<float>(v.begin() + 6, v.end());
}

struct Registres {
    std::vector<float> v;
    size_t n;
    size_t size() const { return v.size() / n; }
    std::vector<float> operator[](size_t r) const {
        return std::vector<float>(v.begin() + r * n, v.begin() + (r + 1) * n);
    }
};

Registres registres(const Execucio& e, size_t punts) { return {floatsde(e.dades), punts}; }

int fora(const std::vector<float>& r, size_t des_de, size_t fins) {
    int n = 0;
    for (size_t k = des_de; k < fins; k++) n += r[k] == FORA;
    return n;
}

// The sweep counts of the progress reports, in order.
std::vector<int> comptadors(const std::string& sortida) {
    std::vector<int> c;
    for (size_t p = 0; (p = sortida.find("Comptador=", p)) != std::string::npos; p += 10)
        c.push_back(std::stoi(sortida.substr(p + 10)));
    return c;
}

// Five time levels, one hemisphere, smoothing off: nothing spreads a value
// beyond the stencils.
const std::string SENSEFILTRE = "1\n5\n1\ns\ns\n";

}  // namespace

TEST(Extrems, AlcadesDe1e30) {
    const std::string base = entrada(10, 12, 30.0f, 2.5f);
    const std::vector<float> h = alcades(base);
    Execucio referencia = executaprograma(preparar(base.c_str(), exemple("morvask.ctl").c_str()), SENSEFILTRE);
    ASSERT_EQ(referencia.estat, 0);
    Registres ref = registres(referencia, 120);
    ASSERT_EQ(ref.size(), 5u);

    // A spike of 1e30 inside the field is despiked to its predecessor: the
    // run is the ordinary one.
    std::string txt = ambvalor(base, 6 + 4 * 12 + 5, "1e30");
    Execucio e = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 0);
    std::vector<float> esperat = h;
    esperat[4 * 12 + 5] = h[4 * 12 + 4];
    EXPECT_EQ(registres(e, 120)[0], esperat);

    // As the first height it stays (the first height is never replaced),
    // in the corner that no stencil reads: the corner is written as out of
    // range in every record and every other value is the ordinary run's.
    txt = ambvalor(base, 6, "1e30");
    e = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 0);
    Registres r = registres(e, 120);
    ASSERT_EQ(r.size(), 5u);
    for (size_t k = 0; k < 5; k++) {
        std::vector<float> rk = r[k], refk = ref[k];
        EXPECT_EQ(rk[0], FORA) << k;
        EXPECT_EQ(std::vector<float>(rk.begin() + 1, rk.end()), std::vector<float>(refk.begin() + 1, refk.end())) << k;
    }
}

TEST(Extrems, AlcadesNegativesIDeMenys1e30) {
    const std::string base = entrada(10, 12, 30.0f, 2.5f);
    const std::string ctl = exemple("morvask.ctl");

    // A field of negative heights runs like any other: read as written,
    // finite and negative all along, truncated toward zero.
    std::ostringstream negatiu;
    {
        std::istringstream s(base);
        std::string t;
        for (int n = 0; s >> t; n++) negatiu << (n < 6 ? t : "-" + t) << "\n";
    }
    Execucio e = executaprograma(preparar(negatiu.str().c_str(), ctl.c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 0) << e.errors;
    Registres r = registres(e, 120);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], alcades(negatiu.str()));
    for (float v : r.v) ASSERT_TRUE(v < -4000 && v > -7000) << v;
    EXPECT_NE(r[4], r[0]);

    // -1e30 inside the field is a drop and stays; every later height lies
    // more than 1000 above it and is despiked to it. The infinities that
    // follow spread, and the run still makes all its steps.
    std::string txt = ambvalor(base, 6 + 4 * 12 + 5, "-1e30");
    e = executaprograma(preparar(txt.c_str(), ctl.c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 0);
    EXPECT_EQ(comptadors(e.sortida).size(), 4u);
    r = registres(e, 120);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(fora(r[0], 0, 53), 0);
    EXPECT_EQ(fora(r[0], 53, 120), 120 - 53);
    EXPECT_EQ(fora(r[4], 0, 120), 120);

    // Uniform fields of 1e30 and of -1e30 have no Laplacian and no wind:
    // one sweep a step, and the heights stay out of range in every record.
    for (const char* v : {"1e30", "-1e30"}) {
        SCOPED_TRACE(v);
        txt = base;
        for (int k = 6; k < 126; k++) txt = ambvalor(txt, k, v);
        e = executaprograma(preparar(txt.c_str(), ctl.c_str()), SENSEFILTRE);
        EXPECT_EQ(e.estat, 0);
        EXPECT_EQ(comptadors(e.sortida), (std::vector<int>{1, 1, 1, 1}));
        r = registres(e, 120);
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(fora(r.v, 0, r.v.size()), 600);
    }
}

TEST(Extrems, EspaiatZeroEsRefusa) {
    // A latitude step of 0 would give a grid spacing of 0 and a forecast of
    // undefined values only: the header is refused before any question.
    const std::string txt = entrada(10, 12, 30.0f, 0.0f), ctl = exemple("morvask.ctl");
    Execucio e = executaprograma(preparar(txt.c_str(), ctl.c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 1);
    EXPECT_NE(e.errors.find("la capcalera de morvask.txt dona un pas de latitud de 0"), std::string::npos) << e.errors;
    EXPECT_EQ(e.sortida, "");
    EXPECT_EQ(e.descriptor, ctl);
    EXPECT_EQ(e.dades, "");
}

TEST(Extrems, FilaAmbCoriolisZero) {
    // Rows from 5S by 2.5: row 3 lies on the equator, where f is exactly 0
    // and its vorticity NaN. The fourth-order stencils carry the NaN to the
    // forcing of rows 1 to 5, and the one sweep of the solve (a NaN residual
    // sum is not above the threshold) one row further: rows 7 on keep finite
    // heights after the first step, and later steps carry the NaN on to
    // every row.
    const std::string txt = entrada(10, 12, -5.0f, 2.5f);
    Execucio e = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), SENSEFILTRE);
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_EQ(comptadors(e.sortida), (std::vector<int>{1, 1, 1, 1}));
    Registres r = registres(e, 120);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(fora(r[0], 0, 120), 0);
    EXPECT_EQ(fora(r[1], 0, 5 * 12), 5 * 12);
    EXPECT_EQ(fora(r[1], 6 * 12, 120), 0);
    EXPECT_EQ(fora(r[4], 0, 120), 120);
}

TEST(Extrems, CentMilIntervalsConfirmats) {
    // The smallest grid with an interior point to spare: 100000 time levels
    // once confirmed, each a whole record, the last report at step 99999.
    const std::string txt = entrada(4, 4, 30.0f, 2.5f);
    Execucio e = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), "1\n100000\ns\n1\ns\nn\n");
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_NE(e.sortida.find("has triat 100000 intervals; es correcte ?  (s/n)"), std::string::npos);
    EXPECT_EQ(e.dades.size(), 100000u * 16 * 4);
    EXPECT_NE(e.sortida.find("\nInterval=99999\n\n"), std::string::npos);
    EXPECT_EQ(e.sortida.find("\nInterval=100000\n"), std::string::npos);
}

TEST(Extrems, Graella199x199) {
    // The largest grid, with a moving wave on it (no row near the equator).
    const std::string txt = entrada(199, 199, 20.0f, 0.25f, 5);
    Execucio e = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), "1\n3\n1\ns\nn\n");
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_NE(e.descriptor.find("XDEF    199 LINEAR -30.0 2.5\r\nYDEF 199 LINEAR 20.0 0.2\r\n"), std::string::npos);
    std::vector<int> c = comptadors(e.sortida);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_GT(c[0], 1);
    Registres r = registres(e, 199 * 199);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], alcades(txt));
    EXPECT_NE(r[2], r[0]);
    EXPECT_EQ(fora(r.v, 0, r.v.size()), 0);
}
