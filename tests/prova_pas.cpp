// One time step as the driver takes it: the record that it writes, the
// end of a step whose solve does not converge, and a record that cannot be
// written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ajuda.h"
#include "driver/pas.h"
#include "io/dades.h"

namespace {

// What `pas` leaves in a memory stream for its report and in a file for
// its record.
struct Resultat {
    Pas pas;
    std::string informe;
    std::vector<float> registre;
};

Resultat unpas(int32_t istep) {
    char* text = nullptr;
    size_t mida = 0;
    FILE* informe = open_memstream(&text, &mida);
    std::string cami = directoritemporal() + "/morvask.dat";
    FILE* dades = std::fopen(cami.c_str(), "wb");
    Resultat r;
    Registrador registre;
    r.pas = pas(conf, camps, escombradorprova(), comptador, istep, informe, dades, registre);
    std::fclose(dades);
    std::fclose(informe);
    r.informe.assign(text, mida);
    std::free(text);
    r.registre = floatsde(llegirfitxer(cami));
    return r;
}

}  // namespace

TEST(Pas, ElRegistreEsElCampAvancat) {
    carregarexemple();
    conf.dtmin = 15;
    conf.filtrar = 1;
    GridField inici;
    std::memcpy(inici, geopot, sizeof inici);
    Resultat r = unpas(1);
    ASSERT_EQ(r.pas, Pas::fet);
    EXPECT_GT(comptador, 0);
    EXPECT_EQ(r.informe, "Comptador=" + std::to_string(comptador) + "\nInterval=1\n\n");
    ASSERT_EQ(r.registre.size(), static_cast<size_t>(files * cols));
    bool mogut = false;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) {
            ASSERT_EQ(r.registre[(i - 1) * cols + (j - 1)], valorsortida(geopot[i][j])) << i << "," << j;
            mogut = mogut || geopot[i][j] != inici[i][j];
        }
    EXPECT_TRUE(mogut) << "the step left the field as it was";
}

TEST(Pas, SolucioQueNoConvergeixNoEscriuRes) {
    // Heights alternating by 1000 m on a grid of 0.5 degrees: the first
    // step converges, the second does not within 20000 sweeps.
    reiniciar(15, 20);
    conf.hdr[5] = 20.0f;
    conf.hdr[6] = 0.5f;
    d = 55600.0f;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) geopot[i][j] = (i + j) % 2 ? 6000.0f : 5000.0f;
    ASSERT_EQ(unpas(1).pas, Pas::fet);
    Resultat r = unpas(2);
    EXPECT_EQ(r.pas, Pas::noconvergeix);
    EXPECT_EQ(r.informe.rfind("El proces no convergeix\n\nfiles=15, columnes=20\nEl residu acumulat es : ", 0), 0u)
        << r.informe;
    EXPECT_TRUE(r.registre.empty());
}

TEST(Pas, RegistreNoEscritGuardaElMotiu) {
    carregarexemple();
    conf.dtmin = 15;
    std::string cami = directoritemporal() + "/morvask.dat";
    escriurefitxer(cami, "");
    FILE* dades = std::fopen(cami.c_str(), "rb");  // the writes fail with EBADF
    FILE* informe = std::fopen("/dev/null", "w");
    Registrador registre;
    EXPECT_EQ(registre.error(), 0);
    EXPECT_EQ(pas(conf, camps, escombradorprova(), comptador, 1, informe, dades, registre), Pas::noescrit);
    EXPECT_EQ(registre.error(), EBADF);
    std::fclose(informe);
    std::fclose(dades);
    EXPECT_EQ(llegirfitxer(cami), "");
}
