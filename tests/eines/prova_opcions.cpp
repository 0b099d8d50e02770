// Every combination of an experiment's settings, through the answers the
// tool gives and the program's own dialogue, lands on the values that
// each setting means; the combinations the dialogue cannot reach are
// refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "driver/dialeg.h"
#include "tools/experiment/experiment.h"
#include "tests/espai.h"

namespace experiment = morvask::experiment;

using namespace morvask::proves;

namespace {

// The dialogue on `entrada`: its settings, and whether it took every answer
// and nothing more.
bool dialegamb(const std::string& entrada, Opcions* o) {
    std::string copia = entrada;
    FILE* in = fmemopen(&copia[0], copia.size(), "r");
    FILE* out = std::fopen("/dev/null", "w");
    Lector l = lector(in);
    bool complet = dialeg(l, out, o) == Final::complet;
    int resta = std::getc(in);
    while (resta == '\n') resta = std::getc(in);  // the last answer's line end
    std::fclose(out);
    std::fclose(in);
    return complet && resta == EOF;
}

}  // namespace

TEST(Opcions, CadaCombinacioArribaAlDialeg) {
    struct Valor {
        const char* text;
        double valor;
    };
    const Valor dts[] = {{"15", 15}, {"30", 30}, {"060", 60}};
    const Valor nivells[] = {{"3", 3}, {"101", 101}};  // the second confirms itself
    const Valor rotacions[] = {{"0.25", 0.25}, {"0.5", 0.5}, {"1", 1}, {"2x", 2}, {"4", 4}};
    const Valor sino[] = {{"off", 0}, {"on", 1}};
    const Valor hemisferis[] = {{"one", 0}, {"both", 1}};
    int provats = 0;
    for (const Valor& dt : dts)
        for (const Valor& nv : nivells)
            for (const Valor& rot : rotacions)
                for (const Valor& hem : hemisferis)
                    for (const Valor& fil : sino)
                        for (const Valor& sig : sino)
                            for (const Valor& equ : sino) {
                                std::string ajust = std::string("dt=") + dt.text + " levels=" + nv.text +
                                                    " rotation=" + rot.text + " hemispheres=" + hem.text +
                                                    " filter=" + fil.text + " sign=" + sig.text +
                                                    " equator=" + equ.text;
                                SCOPED_TRACE(ajust);
                                std::string fitxer = "analysis = a.txt\nmember m: " + ajust + "\n";
                                if (hem.valor == 0 && (sig.valor || equ.valor)) {
                                    EXPECT_THROW(experiment::llegirexperiment(fitxer, "e"), std::runtime_error);
                                    continue;
                                }
                                experiment::Membre m = experiment::llegirexperiment(fitxer, "e").membres.at(0);
                                Opcions o;
                                ASSERT_TRUE(dialegamb(experiment::respostes(m), &o)) << experiment::respostes(m);
                                EXPECT_EQ(o.dtmin, dt.valor);
                                EXPECT_EQ(o.nintervals, nv.valor);
                                EXPECT_EQ(o.nf, rot.valor);
                                EXPECT_EQ(o.bihemis, hem.valor);
                                EXPECT_EQ(o.filtrar, fil.valor);
                                EXPECT_EQ(o.canvisigne, sig.valor);
                                EXPECT_EQ(o.equador, equ.valor);
                                // The member's own text reads back as the same member.
                                experiment::Membre torna =
                                    experiment::llegirexperiment(
                                        "analysis = a.txt\nmember m: " + experiment::textmembre(m) + "\n", "e")
                                        .membres.at(0);
                                EXPECT_EQ(experiment::respostes(torna), experiment::respostes(m));
                                provats++;
                            }
    EXPECT_EQ(provats, 3 * 2 * 5 * (8 + 2));  // one hemisphere: sign and equator off only
}
