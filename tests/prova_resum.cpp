#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "io/claus.h"
#include "io/dades.h"
#include "io/instant.h"
#include "io/resum.h"
#include "tests/espai.h"

using namespace morvask::proves;

namespace {

// The text the run has always written, key by key.
const char* RUN =
    "# morvask: settings and outcome of this run\n"
    "dtmin = 30\nnintervals = 9\nnf = 1\nbihemis = 0\nfiltrar = 1\ncanvisigne = 0\nequador = 0\ncols = 73\n"
    "lon1 = -90\ndlon = 2.5\nfiles = 37\nlat1 = 0\ndlat = 2.5\ninici = 2020-06-13T12:00Z\n"
    "registres = 9\nescombrades = 812 790 655\nfinal = complet\n";

}  // namespace

TEST(Resum, EscritILlegitSenseCanviarUnByte) {
    LecturaResum l = llegirresum(RUN);
    const Resum& r = l.resum;
    EXPECT_EQ(r.dtmin, 30);
    EXPECT_EQ(r.cols, 73);
    EXPECT_EQ(r.files, 37);
    EXPECT_EQ(r.dlon, 2.5);
    EXPECT_EQ(r.inici, "2020-06-13T12:00Z");
    EXPECT_EQ(r.escombrades, " 812 790 655");
    EXPECT_EQ(r.final, "complet");
    EXPECT_EQ(textresum(r), RUN);
    // The sweep's path and the threads go after the start, only when said.
    Resum amb = r;
    amb.cami = "avx2";
    amb.fils = 8;
    std::string text = textresum(amb);
    EXPECT_NE(text.find("inici = 2020-06-13T12:00Z\ncami = avx2\nfils = 8\nregistres = 9\n"), std::string::npos)
        << text;
    LecturaResum torna = llegirresum(text);
    EXPECT_EQ(torna.resum.cami, "avx2");
    EXPECT_EQ(torna.resum.fils, 8);
    EXPECT_EQ(textresum(torna.resum), text);
}

TEST(Resum, ClausDesconegudesIFitxersVells) {
    Resum absent;
    absent.cols = -1;
    LecturaResum l =
        llegirresum("  # a comment = no\r\nnova = 3\n\ndtmin=15\r\nsoroll\ncols = setanta\nfinal = encurs", absent);
    EXPECT_EQ(l.resum.dtmin, 15);
    EXPECT_EQ(l.resum.cols, -1);  // not a number: as if not said
    EXPECT_EQ(l.valor("cols"), "setanta");
    EXPECT_EQ(l.valor("nova"), "3");
    EXPECT_FALSE(l.te("a comment"));
    EXPECT_EQ(l.resum.final, "encurs");
    EXPECT_EQ(l.resum.inici, "");
}

// The table of keys is the record's: every key a run writes, in its order,
// each of the type its reader takes (a whole key refuses 2.5, a number key a
// word), each with its words for the page.
TEST(Resum, LaTaulaDeClausEsLaDelRegistre) {
    Resum r = llegirresum(RUN).resum;
    r.cami = "avx2";
    r.fils = 8;
    std::vector<std::string> escrites, taula;
    for (const auto& kv : llegirclaus(textresum(r))) escrites.push_back(kv.first);
    for (const ClauResum& c : clausresum()) {
        taula.push_back(c.clau);
        EXPECT_GT(std::strlen(c.glossa), 3u) << c.clau;
        EXPECT_EQ(clauresum(c.clau), &c);
        for (const char* valor : {"2.5", "x"}) {
            const std::string linia = std::string(c.clau) + " = " + valor + "\n";
            const bool pren = std::strcmp(valor, "x") == 0 ? c.tipus == TipusClau::text : c.tipus != TipusClau::enter;
            EXPECT_EQ(textresum(llegirresum(linia).resum).find("\n" + linia) != std::string::npos, pren) << linia;
        }
    }
    EXPECT_EQ(taula, escrites);
    EXPECT_EQ(clauresum("nova"), nullptr);
}

TEST(Instant, LlegitIEscrit) {
    struct {
        const char* text;
        bool bo;
    } casos[] = {
        {"2020-06-13T12:00Z", true},
        {"0001-01-01T00:00Z", true},
        {"2020-06-13T12:00", false},
        {"2020-13-13T12:00Z", false},
        {"2020-00-13T12:00Z", false},
        {"2020-06-32T12:00Z", false},
        // The calendar: each month's days, leap years by the Gregorian rule.
        {"2021-02-31T12:00Z", false},
        {"2021-04-31T12:00Z", false},
        {"2021-02-29T12:00Z", false},
        {"1900-02-29T12:00Z", false},
        {"2020-02-29T12:00Z", true},
        {"2000-02-29T12:00Z", true},
        {"2021-12-31T23:59Z", true},
        {"0000-01-01T00:00Z", false},
        {"2020-06-13T24:00Z", false},
        {"2020-06-13T12:60Z", false},
        {"+020-06-13T12:00Z", false},
        {"2020-06-13 12:00Z", false},
        {"", false},
    };
    for (const auto& c : casos) {
        Instant t;
        EXPECT_EQ(llegirinstant(c.text, &t), c.bo) << c.text;
        // Only accepted texts are written back, since a rejected one gives no instant to compare.
        if (c.bo) {
            EXPECT_EQ(textinstant(t), c.text);
        }
    }
    Instant t;
    ASSERT_TRUE(llegirinstant("2001-03-12T06:30Z", &t));
    EXPECT_EQ(textgrads(t), "06:30Z12mar2001");
    Instant g;
    // This form may omit the minutes, which then read as 0, and takes the month in capitals as
    // well as in lower case.
    ASSERT_TRUE(llegirgrads("12Z12MAR2001", &g));
    EXPECT_EQ(textinstant(g), "2001-03-12T12:00Z");
    EXPECT_FALSE(llegirgrads("12Z12xyz2001", &g));
    EXPECT_FALSE(llegirgrads("12Z31feb2021", &g));
    EXPECT_FALSE(llegirgrads("25Z12mar2001", &g));
    ASSERT_TRUE(llegirgrads("12Z29feb2020", &g));
    EXPECT_EQ(textinstant(g), "2020-02-29T12:00Z");
}

// Sums must carry through day, month and year in both directions. For example, -1441 minutes is
// one day and one minute, so midnight on 1 January 1970 becomes 23:59 on 30 December 1969. In the
// last row 365 days reach 13 June 2021, as 29 February 2020 is already past, and the 366th gives
// the 14th.
TEST(Instant, MinutsAfegitsPelCalendari) {
    struct {
        const char* de;
        long minuts;
        const char* a;
    } casos[] = {
        {"2020-02-28T23:00Z", 60, "2020-02-29T00:00Z"},     // a leap year
        {"2019-02-28T23:00Z", 60, "2019-03-01T00:00Z"},     // not one
        {"1900-02-28T12:00Z", 1440, "1900-03-01T12:00Z"},   // a century without a leap day
        {"2000-02-28T12:00Z", 1440, "2000-02-29T12:00Z"},   // the 400th year has one
        {"2020-12-31T23:59Z", 1, "2021-01-01T00:00Z"},      //
        {"2021-01-01T00:00Z", -1, "2020-12-31T23:59Z"},     // backwards
        {"1970-01-01T00:00Z", -1441, "1969-12-30T23:59Z"},  // before the epoch
        {"2020-06-13T12:00Z", 24 * 60 * 366, "2021-06-14T12:00Z"},
    };
    for (const auto& c : casos) {
        Instant t;
        ASSERT_TRUE(llegirinstant(c.de, &t)) << c.de;
        EXPECT_EQ(textinstant(afegirminuts(t, c.minuts)), c.a) << c.de << " + " << c.minuts;
    }
    // A day past the month's end (which no reader takes) runs on.
    EXPECT_EQ(textinstant(afegirminuts(Instant{2020, 2, 31, 0, 0}, 0)), "2020-03-02T00:00Z");
}

TEST(Dades, RegistreLlegitDelsBytes) {
    std::string dades;
    const float valors[] = {5567.0f, -2.0f, 0.25f, -9.99e8f, 1.0f, 2.0f};
    for (float v : valors) {
        unsigned char b[4];
        bytesfloat(v, b);
        dades.append(reinterpret_cast<char*>(b), 4);
    }
    // 5567 is 0x45ADF800 as a float, stored lowest byte first. The length is explicit because the
    // first byte is zero and would end a C string.
    EXPECT_EQ(std::memcmp(dades.data(), "\x00\xF8\xAD\x45", 4), 0);
    EXPECT_EQ(llegirregistre(dades, 1, 3, 0), std::vector<float>({5567.0f, -2.0f, 0.25f}));
    // Records are counted from 0 and lie end to end: with 1 x 3 values of 4 bytes, record 1 starts
    // at byte 12.
    EXPECT_EQ(llegirregistre(dades, 1, 3, 1), std::vector<float>({-9.99e8f, 1.0f, 2.0f}));
    EXPECT_TRUE(llegirregistre(dades, 1, 3, 2).empty());  // not there
    // At 1 x 4 values record 1 would span bytes 16 to 31, but there are only 24, so the result is
    // empty rather than a partial record.
    EXPECT_TRUE(llegirregistre(dades, 1, 4, 1).empty());  // not whole
    EXPECT_TRUE(llegirregistre(dades, 1, 3, -1).empty());
}
