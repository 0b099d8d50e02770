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

using namespace morvask::proves;

namespace {

// What `pas` leaves in a memory stream for its report and in a file for
// its record.
struct Resultat {
    Pas pas;
    std::string informe;
    std::vector<float> registre;
};

// Step `istep` of P.
Resultat unpas(int32_t istep) {
    char* text = nullptr;
    size_t mida = 0;
    FILE* informe = open_memstream(&text, &mida);
    std::string cami = directoritemporal() + "/morvask.dat";
    FILE* dades = std::fopen(cami.c_str(), "wb");
    Resultat r;
    P.passos = istep - 1;
    Registrador registre;
    r.pas = pas(P, informe, dades, registre);
    std::fclose(dades);
    std::fclose(informe);
    r.informe.assign(text, mida);
    std::free(text);
    r.registre = floatsde(llegirfitxer(cami));
    return r;
}

}  // namespace

TEST(Pas, ElRegistreEsElCampAvancat) {
    Opcions o;
    o.dtmin = 15;
    o.filtrar = 1;
    carregarexemple(o);
    GridField inici;
    std::memcpy(inici, P.geopot, sizeof inici);
    Resultat r = unpas(1);
    ASSERT_EQ(r.pas, Pas::fet);
    EXPECT_GT(P.comptador, 0);
    EXPECT_EQ(r.informe, "Comptador=" + std::to_string(P.comptador) + "\nInterval=1\n\n");
    const int files = P.malla.files, cols = P.malla.cols;
    ASSERT_EQ(r.registre.size(), static_cast<size_t>(files * cols));
    bool mogut = false;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) {
            ASSERT_EQ(r.registre[(i - 1) * cols + (j - 1)], valorsortida(P.geopot[i][j])) << i << "," << j;
            mogut = mogut || P.geopot[i][j] != inici[i][j];
        }
    EXPECT_TRUE(mogut) << "the step left the field as it was";
}

TEST(Pas, SolucioQueNoConvergeixNoEscriuRes) {
    // Heights alternating by 1000 m on a grid of 0.5 degrees: the first
    // step converges, the second does not within 20000 sweeps.
    reiniciar(15, 20);
    P.malla.hdr.lat1 = 20.0f;
    P.malla.hdr.dlat = 0.5f;
    P.malla.d = 55600.0f;
    for (int i = 1; i <= P.malla.files; i++)
        for (int j = 1; j <= P.malla.cols; j++) P.geopot[i][j] = (i + j) % 2 ? 6000.0f : 5000.0f;
    ASSERT_EQ(unpas(1).pas, Pas::fet);
    Resultat r = unpas(2);
    EXPECT_EQ(r.pas, Pas::noconvergeix);
    EXPECT_EQ(r.informe.rfind("El proces no convergeix\n\nfiles=15, columnes=20\nEl residu acumulat es : ", 0), 0u)
        << r.informe;
    EXPECT_TRUE(r.registre.empty());
}

TEST(Pas, RegistreNoEscritGuardaElMotiu) {
    Opcions o;
    o.dtmin = 15;
    carregarexemple(o);
    std::string cami = directoritemporal() + "/morvask.dat";
    escriurefitxer(cami, "");
    FILE* dades = std::fopen(cami.c_str(), "rb");  // the writes fail with EBADF
    FILE* informe = std::fopen("/dev/null", "w");
    Registrador registre;
    EXPECT_EQ(registre.error(), 0);
    EXPECT_EQ(pas(P, informe, dades, registre), Pas::noescrit);
    EXPECT_EQ(registre.error(), EBADF);
    std::fclose(informe);
    std::fclose(dades);
    EXPECT_EQ(llegirfitxer(cami), "");
}
