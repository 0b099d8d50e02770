/*
 * Runs the whole dialogue on a string in place of the keyboard and captures what it prints. One
 * table checks the settings that each series of answers leads to, two tests compare the printed
 * text to the byte, and the last covers input that ends early. Since every answer is read from the
 * same stream, characters left over by one question become the answer to the next, and several
 * cases depend on that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/dialeg.h"
#include "tests/espai.h"

using namespace morvask::proves;

namespace {

struct Resultat {
    Final final;
    Respostes r;
    std::string sortida;
};

Resultat dialegamb(const std::string& entrada) {
    FILE* in = fmemopen(const_cast<char*>(entrada.data()), entrada.size(), "r");
    // An empty buffer is not something every fmemopen accepts, so empty input comes from
    // /dev/null, which ends at once.
    if (entrada.empty()) in = std::fopen("/dev/null", "r");
    char* text = nullptr;
    size_t mida = 0;
    FILE* out = open_memstream(&text, &mida);
    Lector l = lector(in);
    Resultat res;
    res.final = dialeg(l, out, &res.r);
    // The memory stream sets text and mida for good only when it is flushed or closed, so closing
    // comes before the copy. The buffer then belongs to this function, which frees it.
    std::fclose(out);
    std::fclose(in);
    res.sortida.assign(text, mida);
    std::free(text);
    return res;
}

const char* const PREGUNTA_TEMPS = "\ninterval de temps, en minuts ?\n\n\t1 - 15\n\t2 - 30\n\t3 - 60\n\tenter - 15\n";
const char* const PREGUNTA_COMPTE = "\nquants d'intervals vols calcular?    ";
const char* const PREGUNTA_ROTACIO =
    "\nvelocitat de rotacio de la terra?\n\n\t1 - 1x\n\t2 - 0.5x\n\t3 - 0.25x\n\t4 - 2x\n\t5 - "
    "4x\n\tenter - 1x\n";
const char* const PREGUNTA_HEMISFERI = "\nles dades son de nomes un hemisferi? (s/n)  ";

}  // namespace

TEST(Dialeg, RespostesIValors) {
    // A menu takes a single character: "30" picks option 3, 60 minutes, and leaves "0" as the
    // count. Counts above 100 ask for confirmation, where anything but a leading 's' refuses:
    // after "150", "S" brings the count prompt back. The other yes/no questions repeat until they
    // get 's' or 'n'.
    struct Cas {
        const char* entrada;
        int dtmin, nintervals;
        float nf;
        // Answering 's' to the hemisphere question gives bihemis 0. The filter question then turns
        // round: with one hemisphere it offers to remove the filter, so 'n' leaves filtrar at 1;
        // with both it offers to add it, so 's' sets 1. The last two settings are asked only for
        // both hemispheres and otherwise stay 0.
        int bihemis, filtrar, canvisigne, equador;
    } casos[] = {
        {"1\n10\n1\ns\nn\n", 15, 10, 1.0f, 0, 1, 0, 0},  // the typical run
        {"\n10\n\ns\ns\n", 15, 10, 1.0f, 0, 0, 0, 0},    // Enter takes defaults
        {"4\n5\n6\ns\nn\n", 15, 5, 1.0f, 0, 1, 0, 0},    // outside the menus
        {"x\n5\n0\ns\nn\n", 15, 5, 1.0f, 0, 1, 0, 0},
        {"2\n5\n2\ns\nn\n", 30, 5, 0.5f, 0, 1, 0, 0},
        {"30\n3\ns\nn\n", 60, 0, 0.25f, 0, 1, 0, 0},  // "0" stays pending: count 0
        {"1\n5\n4\ns\nn\n", 15, 5, 2.0f, 0, 1, 0, 0},
        {"1\n5\n5\ns\nn\n", 15, 5, 4.0f, 0, 1, 0, 0},
        {"1\n100\n1\ns\nn\n", 15, 100, 1.0f, 0, 1, 0, 0},  // no confirmation
        {"1\n101\ns\n1\ns\nn\n", 15, 101, 1.0f, 0, 1, 0, 0},
        {"1\n150\nn\n50\n1\ns\nn\n", 15, 50, 1.0f, 0, 1, 0, 0},
        {"1\n150\nS\n150\n\n101\nsi\n1\ns\nn\n", 15, 101, 1.0f, 0, 1, 0, 0},
        {"1\n-3\n1\ns\nn\n", 15, -3, 1.0f, 0, 1, 0, 0},
        // The count is the number at the start of its line, as the README
        // says: the rest of the line goes.
        {"1\n1.5\n4\ns\nn\n", 15, 1, 2.0f, 0, 1, 0, 0},
        {"1\n1,5\n4\ns\nn\n", 15, 1, 2.0f, 0, 1, 0, 0},
        {"1\n1e2\n4\ns\nn\n", 15, 1, 2.0f, 0, 1, 0, 0},
        {"1\n-5\n4\ns\nn\n", 15, -5, 2.0f, 0, 1, 0, 0},
        {"1\n\n\n  7 rest\n1\ns\nn\n", 15, 7, 1.0f, 0, 1, 0, 0},    // Enter waits for a number
        {"1\nabc\n12.5\n1\ns\nn\n", 15, 12, 1.0f, 0, 1, 0, 0},      // not a number: asked again
        {"1\n99999999999\n8\n1\ns\nn\n", 15, 8, 1.0f, 0, 1, 0, 0},  // outside the int range
        {"1\n5\n1\nS\ny\ns\nn\n", 15, 5, 1.0f, 0, 1, 0, 0},         // 'S', 'y' ask again
        {"1\n5\n1\nn\ns\nn\ns\n", 15, 5, 1.0f, 1, 1, 0, 1},
        {"1\n5\n1\nn\nn\ns\nn\n", 15, 5, 1.0f, 1, 0, 1, 0},
        {"1\n5\n1\nnope\nx\nsss\nyes\nnn\nss\n", 15, 5, 1.0f, 1, 1, 0, 1},  // first characters count
    };
    for (const Cas& c : casos) {
        Resultat res = dialegamb(c.entrada);
        SCOPED_TRACE(c.entrada);
        // Stops the test here, as the settings mean little if the dialogue did not complete.
        ASSERT_EQ(res.final, Final::complet);
        EXPECT_EQ(res.r.dtmin, c.dtmin);
        EXPECT_EQ(res.r.nintervals, c.nintervals);
        EXPECT_EQ(res.r.nf, c.nf);
        EXPECT_EQ(res.r.bihemis, c.bihemis);
        EXPECT_EQ(res.r.filtrar, c.filtrar);
        EXPECT_EQ(res.r.canvisigne, c.canvisigne);
        EXPECT_EQ(res.r.equador, c.equador);
    }
}

// With one hemisphere the dialogue ends at the filter question, worded as removing it.
TEST(Dialeg, TextDelCasTipic) {
    Resultat res = dialegamb("1\n10\n1\ns\nn\n");
    std::string esperat = std::string(PREGUNTA_TEMPS) + "has triat 15 minuts " + PREGUNTA_COMPTE +
                          "has triat 10 intervals" + PREGUNTA_ROTACIO + "has triat una velocitat de rotacio de   1x" +
                          PREGUNTA_HEMISFERI + "vols treure el filtre passa-baixos? (s/n)  ";
    EXPECT_EQ(res.sortida, esperat);
}

TEST(Dialeg, TextDeLesRepeticions) {
    // A refused count echoes itself before the count prompt comes again; a
    // repeated yes/no question prints its prompt again and nothing else.
    Resultat res = dialegamb("\n150\nn\n50\n3\nS\nn\nx\ns\nn\ns\n");
    // The answers in order: Enter takes 15 minutes, 150 is refused, 50 stands, 3 gives 0.25x. "S"
    // then repeats the hemisphere prompt and "x" the filter prompt, which is why each appears
    // twice.
    std::string esperat = std::string(PREGUNTA_TEMPS) + "has triat 15 minuts " + PREGUNTA_COMPTE +
                          "\nhas triat 150 intervals; es correcte ?  (s/n)has triat 150 intervals" + PREGUNTA_COMPTE +
                          "has triat 50 intervals" + PREGUNTA_ROTACIO +
                          "has triat una velocitat de rotacio de   0.25x" + PREGUNTA_HEMISFERI + PREGUNTA_HEMISFERI +
                          "vols posar el filtre passa-baixos? (s/n)  vols posar el filtre passa-baixos? (s/n)  " +
                          "\nvols canviar el signe del parametre de coriolis? (s/n)    " +
                          "\nvols alterar el valor d'f a la zona equatorial? (s/n)    ";
    EXPECT_EQ(res.sortida, esperat);
    EXPECT_EQ(res.r.filtrar, 1);
    EXPECT_EQ(res.r.canvisigne, 0);
    EXPECT_EQ(res.r.equador, 1);
}

// At the end of input the two menus take their defaults, as with Enter, while the count, its
// confirmation and the yes/no questions have none and end the dialogue. A last answer without a
// line feed still counts.
TEST(Dialeg, FinalDeLEntrada) {
    struct Cas {
        const char* entrada;
        Final final;
    } casos[] = {
        {"", Final::senseentrada},  // time step takes 15, the count ends it
        {"1\n", Final::senseentrada},
        {"1\n500\n", Final::senseentrada},  // at the confirmation
        {"1\n5\n", Final::senseentrada},    // rotation takes 1x, the hemisphere ends it
        {"1\n5\n1\nq\n", Final::senseentrada},
        {"1\n5\n1\ns\n", Final::senseentrada},
        {"1\n5\n1\nn\ns\nn\n", Final::senseentrada},
        {"1\n5\n1\ns\nn", Final::complet},  // no final line feed needed
    };
    for (const Cas& c : casos) EXPECT_EQ(dialegamb(c.entrada).final, c.final) << c.entrada;
    // The rotation menu finds no input, yet its default is stored and echoed before the hemisphere
    // question gives up.
    Resultat res = dialegamb("1\n5\n");
    EXPECT_EQ(res.r.nf, 1.0f);
    EXPECT_NE(res.sortida.find("has triat una velocitat de rotacio de   1x"), std::string::npos);
}
