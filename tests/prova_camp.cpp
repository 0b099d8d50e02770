/*
 * Feeds small texts to the input field reader and checks each stage: which tokens count as
 * numbers, how the six header values become a grid, how spikes are removed, and how heights reach
 * the field. The heights go through a buffer that is used from index 1 and then copied row by row
 * into the grid. The last test runs header and heights through the single entry point and checks
 * its error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ajuda.h"
#include "io/camp.h"

using namespace morvask::proves;

namespace {

// Writes the text to a file and opens it for reading; the caller closes the stream.
FILE* obrirtext(const std::string& text) {
    std::string cami = directoritemporal() + "/morvask.txt";
    escriurefitxer(cami, text);
    return std::fopen(cami.c_str(), "r");
}

}  // namespace

// A height more than 1000 above its predecessor takes the predecessor's value, as already
// corrected. In 5000, 6100, 7200 the second becomes 5000, so the third is 2200 above it and
// becomes 5000 too; against the raw 6100 it would have become 6100.
TEST(Camp, Despuntar) {
    struct Cas {
        std::vector<float> abans, despres;
    } casos[] = {
        {{5500, 6600, 5510}, {5500, 5500, 5510}},
        {{5000, 6100, 7200}, {5000, 5000, 5000}},  // a spike that lasts
        {{5000, 6000}, {5000, 6000}},              // a rise of exactly 1000
        {{6000, 4500}, {6000, 4500}},              // drops stay
        {{9000, 5000}, {9000, 5000}},              // the first height stays
        // 1000 - (-1e-6) is 1000.000001, above the threshold; rounded to
        // float first it would be exactly 1000 and stay.
        {{-1e-6f, 1000}, {-1e-6f, -1e-6f}},
    };
    for (const Cas& c : casos) {
        // Heights start at index 1; element 0 is only filler, and the comparison below leaves it
        // out.
        std::vector<float> b(1, 0.0f);
        b.insert(b.end(), c.abans.begin(), c.abans.end());
        despuntar(b.data(), static_cast<int>(c.abans.size()));
        EXPECT_EQ(std::vector<float>(b.begin() + 1, b.end()), c.despres);
    }
}

TEST(Camp, CapcaleraITruncament) {
    struct Cas {
        const char* text;
        int cols, files;
    } casos[] = {
        {"73\n-90\n2.5\n37\n0\n2.5\n", 73, 37},
        {"73 -90 2.5 36.99 0 2.5", 73, 36},
        {"-0.5\t-90\t2.5\t\n\n4\t0\t2.5\n", 0, 4},
        {"1e1 0 1 2.0E0 0 1", 10, 2},
    };
    for (const Cas& c : casos) {
        FILE* f = obrirtext(c.text);
        Malla m;
        LecturaNombres l = llegircapcalera(f, m);
        EXPECT_EQ(l.llegits, 6);
        EXPECT_EQ(m.cols, c.cols) << c.text;
        EXPECT_EQ(m.files, c.files) << c.text;
        std::fclose(f);
    }
}

TEST(Camp, CapcaleraIncompleta) {
    FILE* f = obrirtext("73 -90 2.5\n");
    Malla m;
    LecturaNombres l = llegircapcalera(f, m);
    // llegits counts the values read before the failure. final tells the two causes apart: true
    // when the text ran out, false when a token was not a number.
    EXPECT_EQ(l.llegits, 3);
    EXPECT_TRUE(l.final);
    std::fclose(f);
    f = obrirtext("73 -90 x 37 0 2.5\n");
    l = llegircapcalera(f, m);
    EXPECT_EQ(l.llegits, 2);
    EXPECT_FALSE(l.final);
    std::fclose(f);
}

TEST(Camp, LecturaDespuntaIOmpleElCamp) {
    reiniciar(0, 0);
    // cols = 3: the fourth height (row 2, column 1) is compared with the
    // third (row 1, column 3). Blanks and line ends read the same.
    FILE* f = obrirtext("3 0 1 2 0 1\n5000 5000\n\n5000 6500 \t5100\n5200\n9.5 trailing");
    llegircapcalera(f, P.malla);
    static float buf[MIDABUF];
    // Reads exactly 2 * 3 heights, so the text after them does no harm.
    EXPECT_EQ(llegircamp(f, P.malla.files * P.malla.cols, buf).llegits, 6);
    std::fclose(f);
    omplircamp(buf + 1, P.malla, P.geopot);
    float esperat[3][4] = {{0}, {0, 5000, 5000, 5000}, {0, 5000, 5100, 5200}};
    // 6500 is 1500 above the 5000 before it, across the row change, so it becomes 5000.
    for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 3; j++) EXPECT_EQ(P.geopot[i][j], esperat[i][j]) << i << "," << j;
    EXPECT_EQ(P.geopot[3][1], 0.0f);
}

TEST(Camp, NomesNombresDecimals) {
    // Names, hexadecimal numbers and cut exponents are not numbers, however
    // a formatted read would take them; each is reported with its position
    // and as it stands.
    struct Cas {
        const char* token;
        bool nombre;
        float valor;
    } casos[] = {
        {"5500", true, 5500.0f}, {"-3.25", true, -3.25f}, {"+.5", true, 0.5f},      {"7.", true, 7.0f},
        {"1e1", true, 10.0f},    {"2.0E-1", true, 0.2f},  {"1e39", true, INFINITY}, {"nan", false, 0},
        {"NaN", false, 0},       {"inf", false, 0},       {"-infinity", false, 0},  {"0x1p4", false, 0},
        {"73e", false, 0},       {"73e+", false, 0},      {"5000abc", false, 0},    {".", false, 0},
        {"-", false, 0},         {"1,5", false, 0},
    };
    for (const Cas& c : casos) {
        EXPECT_EQ(esdecimal(c.token), c.nombre) << c.token;
        // The leading blanks must be skipped, and the 9 on the next line keeps the token from
        // ending the file, so final has to come back false.
        FILE* f = obrirtext(std::string("  ") + c.token + "\n9");
        float v = -1.0f;
        bool final = true;
        std::string text;
        EXPECT_EQ(llegirnombre(f, &v, &final, &text), c.nombre) << c.token;
        EXPECT_FALSE(final) << c.token;
        EXPECT_EQ(text, c.token);
        if (c.nombre) {
            EXPECT_EQ(v, c.valor) << c.token;
        }
        std::fclose(f);
    }
}

// Positions in the messages count the header too: a 2 by 2 grid needs 6 + 4 = 10 values, so the
// third height is value 9. Header values are quoted as written, 3e9 and 0.0, not as converted.
TEST(Camp, EntradaDiuOnFallaICitaElValor) {
    struct Cas {
        const char* text;
        const char* missatge;  // null: the input is good
    } casos[] = {
        {"2 0 1 2 0 1  1 2 3 4", nullptr},
        {"2 0 1 2 0 1  1 2\n", "morvask.txt s'acaba abans del valor 9 de 10"},
        {"2 0 1 2 0 1  1 2 nan 4", "el valor 9 de 10 de morvask.txt no es un nombre: \"nan\""},
        {"2 0 1 2 0 inf", "el valor 6 de la capcalera de morvask.txt no es un nombre: \"inf\""},
        {"73 0 1 3e9 0 1", "la capcalera de morvask.txt dona 73 columnes i 3e9 files"},
        {"73 0 1 37 0 0.0 1", "dona un pas de latitud de 0.0"},
        {"2 0 1 2 0 -1  1 2 3 4", nullptr},  // rows from north to south
    };
    for (const Cas& c : casos) {
        FILE* f = obrirtext(c.text);
        static float buf[MIDABUF];
        char missatge[256] = "";
        Malla m;
        bool ok = llegirentrada(f, m, buf, missatge, sizeof missatge);
        std::fclose(f);
        EXPECT_EQ(ok, c.missatge == nullptr) << c.text;
        if (c.missatge) {
            EXPECT_NE(std::string(missatge).find(c.missatge), std::string::npos) << missatge;
        } else {
            // The last of the four heights, as they start at buf[1].
            EXPECT_EQ(buf[4], 4.0f);
        }
    }
}
