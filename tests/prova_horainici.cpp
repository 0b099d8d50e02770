// morvask.inici: the line morvask-import writes, which name it replaces,
// and what the run takes from the files it may find there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ajuda.h"
#include "io/horainici.h"

using namespace morvask::proves;

TEST(HoraInici, EscritILlegit) {
    std::string dir = directoritemporal();
    std::string cami = dir + "/morvask.inici";
    escriurefitxer(cami, "inici = 1987-01-03T00:00Z\nuna linia de mes\n");
    ASSERT_TRUE(escriurehorainici(cami.c_str(), "2020-06-13T12:00Z"));
    // The comparison is of the whole file, so the second line of the old, longer content must be
    // gone too.
    EXPECT_EQ(llegirfitxer(cami), "inici = 2020-06-13T12:00Z\n");
    std::string analisi;
    EXPECT_EQ(llegirhorainici(cami.c_str(), analisi), HoraInici::llegida);
    EXPECT_EQ(analisi, "2020-06-13T12:00Z");

    // A link there is replaced by the file, its target left as it was.
    escriurefitxer(dir + "/desti", "d'un altre\n");
    std::string enllac = dir + "/enllac.inici";
    // The relative target resolves beside the link, so writing through the link would change
    // desti. Reading enllac back gives the new line in either case; only the check on desti tells
    // replacement from writing through.
    ASSERT_EQ(symlink("desti", enllac.c_str()), 0);
    ASSERT_TRUE(escriurehorainici(enllac.c_str(), "2000-01-01T12:00Z"));
    EXPECT_EQ(llegirfitxer(dir + "/desti"), "d'un altre\n");
    EXPECT_EQ(llegirfitxer(enllac), "inici = 2000-01-01T12:00Z\n");

    // A folder is not replaced.
    ASSERT_EQ(mkdir((dir + "/carpeta").c_str(), 0755), 0);
    EXPECT_FALSE(escriurehorainici((dir + "/carpeta").c_str(), "2000-01-01T12:00Z"));
}

TEST(HoraInici, QuinaHoraDonaCadaFitxer) {
    // The first line is a valid time, but the 26 + 70000 bytes exceed 65536, so size alone must
    // make the reader refuse it. The string has to outlive casos, which keeps only its pointer.
    const std::string gran = "inici = 2020-06-13T12:00Z\n" + std::string(70000, '#');
    // At most one of text and ordre is set. With both null, f does not exist, which is the absent
    // case.
    struct Cas {
        const char* nom;
        const char* text;   // written as f, or
        const char* ordre;  // run to make f
        HoraInici h;
        const char* analisi;
    };
    // February 30 does not exist, and the valid second key must not make up for it. Opening a FIFO
    // with no writer can block, and /dev/zero has no end, so a reader that treated either as a
    // plain file could hang here.
    const Cas casos[] = {
        {"none", nullptr, nullptr, HoraInici::absent, ""},
        {"keys around it", "# import\r\nfont = era5\ninici=1987-01-03T00:00Z\r\n", nullptr, HoraInici::llegida,
         "1987-01-03T00:00Z"},
        {"no key", "13 June 2020\n", nullptr, HoraInici::sensehora, ""},
        {"empty", "", nullptr, HoraInici::sensehora, ""},
        {"the first key decides", "inici = 2020-02-30T00:00Z\ninici = 2020-06-13T12:00Z\n", nullptr,
         HoraInici::sensehora, ""},
        {"over 64 KiB", gran.c_str(), nullptr, HoraInici::sensehora, ""},
        {"a FIFO", nullptr, "mkfifo f", HoraInici::sensehora, ""},
        {"a device", nullptr, "ln -s /dev/zero f", HoraInici::sensehora, ""},
        {"a folder", nullptr, "mkdir f", HoraInici::sensehora, ""},
    };
    for (const Cas& c : casos) {
        std::string dir = directoritemporal();
        // This tests the pointer, not the length: the "empty" case still creates f, with no bytes,
        // and so differs from "none".
        if (c.text) escriurefitxer(dir + "/f", c.text);
        std::string errors;
        if (c.ordre) {
            ASSERT_EQ(executar(dir, c.ordre, "", nullptr, &errors), 0) << c.nom << errors;
        }
        // A fresh string for each case: an expected "" shows that the reader put nothing in it,
        // not that it clears an earlier value.
        std::string analisi;
        EXPECT_EQ(llegirhorainici((dir + "/f").c_str(), analisi), c.h) << c.nom;
        EXPECT_EQ(analisi, c.analisi) << c.nom;
    }
}
