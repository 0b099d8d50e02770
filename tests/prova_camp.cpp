#include <gtest/gtest.h>

#include <vector>

#include "ajuda.h"
#include "io/camp.h"
#include "model/estat.h"

namespace {

FILE* obrirtext(const std::string& text) {
    std::string cami = directoritemporal() + "/morvask.txt";
    escriurefitxer(cami, text);
    return std::fopen(cami.c_str(), "r");
}

}  // namespace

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
        Lectura l = llegircapcalera(f, conf.hdr, cols, files);
        EXPECT_EQ(l.llegits, 6);
        EXPECT_EQ(cols, c.cols) << c.text;
        EXPECT_EQ(files, c.files) << c.text;
        std::fclose(f);
    }
}

TEST(Camp, CapcaleraIncompleta) {
    FILE* f = obrirtext("73 -90 2.5\n");
    Lectura l = llegircapcalera(f, conf.hdr, cols, files);
    EXPECT_EQ(l.llegits, 3);
    EXPECT_TRUE(l.final);
    std::fclose(f);
    f = obrirtext("73 -90 x 37 0 2.5\n");
    l = llegircapcalera(f, conf.hdr, cols, files);
    EXPECT_EQ(l.llegits, 2);
    EXPECT_FALSE(l.final);
    std::fclose(f);
}

TEST(Camp, LecturaDespuntaIOmpleElCamp) {
    reiniciar(0, 0);
    // cols = 3: the fourth height (row 2, column 1) is compared with the
    // third (row 1, column 3). Blanks and line ends read the same.
    FILE* f = obrirtext("3 0 1 2 0 1\n5000 5000\n\n5000 6500 \t5100\n5200\n9.5 trailing");
    llegircapcalera(f, conf.hdr, cols, files);
    static float buf[MIDABUF];
    llegircamp(f, files, cols, buf, geopot);
    std::fclose(f);
    float esperat[3][4] = {{0}, {0, 5000, 5000, 5000}, {0, 5000, 5100, 5200}};
    for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 3; j++) EXPECT_EQ(geopot[i][j], esperat[i][j]) << i << "," << j;
    EXPECT_EQ(geopot[3][1], 0.0f);
}

TEST(Camp, ComprovacioDiuOnFallaITornaAlLloc) {
    struct Cas {
        const char* alcades;
        int llegits;
        bool final;
    } casos[] = {
        {"1 2 3 4", 4, false},    // complete (4 asked for)
        {"1 2 3 4 5 6", 4, false},  // what follows is not read
        {"1 2\n", 2, true},       // ends early
        {"1 2 abc 4", 2, false},  // not a number
        {"", 0, true},
    };
    for (const Cas& c : casos) {
        FILE* f = obrirtext(std::string("2 0 1 2 0 1\n") + c.alcades);
        llegircapcalera(f, conf.hdr, cols, files);
        Lectura l = comprovarvalors(f, 4);
        EXPECT_EQ(l.llegits, c.llegits) << c.alcades;
        EXPECT_EQ(l.final, c.final) << c.alcades;
        float v = -1.0f;
        if (c.llegits > 0) {
            ASSERT_TRUE(llegirnombre(f, &v));
            EXPECT_EQ(v, 1.0f) << "the check must leave the stream where it was";
        }
        std::fclose(f);
    }
}
