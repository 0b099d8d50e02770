// Forecasts as objects: two of different grids at once, in two threads of
// one process, give the bytes of two separate runs of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "ajuda.h"
#include "driver/biblioteca.h"

using namespace morvask::proves;

namespace {

// A forecast to make through the library and by the program: its analysis,
// its settings and the dialogue's answers that give them.
struct Cas {
    std::string analisi;
    Opcions opcions;
    std::string respostes;
};

// The data file of a forecast made through the library: every record from
// the analysis to the end, and how it ended.
struct Resultat {
    std::string dades;
    Desenllac desenllac = Desenllac::encurs;
    std::string escombrades;
};

Resultat perbiblioteca(const Cas& c) {
    Resultat r;
    FILE* f = fmemopen(const_cast<char*>(c.analisi.data()), c.analisi.size(), "r");
    Analisi a;
    std::string missatge;
    const bool llegida = llegiranalisi(f, a, missatge);
    std::fclose(f);
    if (!llegida) {
        r.escombrades = missatge;
        return r;
    }
    std::unique_ptr<Previsio> p = crearprevisio(a, c.opcions);
    char* bytes = nullptr;
    size_t mida = 0;
    FILE* dades = open_memstream(&bytes, &mida);
    escriureregistre(dades, *p);
    do {
        r.desenllac = avancar(*p);
        if (r.desenllac == Desenllac::noconvergeix) break;
        escriureregistre(dades, *p);
        r.escombrades += " " + std::to_string(p->comptador);
    } while (r.desenllac == Desenllac::encurs);
    std::fclose(dades);
    r.dades.assign(bytes, mida);
    std::free(bytes);
    return r;
}

}  // namespace

TEST(Previsions, DuesMallesADosFilsDonenElsBytesDeDuesExecucions) {
    Cas tipic{exemple("morvask.txt"), Opcions(), "1\n10\n1\ns\nn\n"};
    tipic.opcions.nintervals = 10;
    tipic.opcions.filtrar = 1;
    // Both hemispheres, twice the rotation, no smoothing, both Coriolis
    // options, 30-minute steps, on a grid of another shape.
    Cas bihemis{entrada(24, 31, -30.0f, 2.5f), Opcions(), "2\n6\n4\nn\nn\ns\ns\n"};
    bihemis.opcions.dtmin = 30;
    bihemis.opcions.nintervals = 6;
    bihemis.opcions.nf = 2.0f;
    bihemis.opcions.bihemis = 1;
    bihemis.opcions.canvisigne = 1;
    bihemis.opcions.equador = 1;

    Resultat a, b;
    std::thread fil([&] { a = perbiblioteca(tipic); });
    b = perbiblioteca(bihemis);
    fil.join();

    for (const Cas* c : {&tipic, &bihemis}) {
        const Resultat& r = c == &tipic ? a : b;
        std::string dir = preparar(c->analisi.c_str(), exemple("morvask.ctl").c_str());
        Execucio e = executaprograma(dir, c->respostes);
        ASSERT_EQ(e.estat, 0) << e.errors;
        EXPECT_EQ(r.desenllac, Desenllac::complet);
        EXPECT_EQ(r.dades.size(), e.dades.size());
        EXPECT_TRUE(r.dades == e.dades) << "the library's records differ from the program's";
        EXPECT_NE(llegirfitxer(dir + "/morvask.run").find("\nescombrades =" + r.escombrades + "\n"), std::string::npos)
            << r.escombrades;
    }
}
