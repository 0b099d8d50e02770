// End-to-end runs of the built program in a temporary directory, with the
// answers piped in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ajuda.h"
#include "driver/ajustos.h"

using namespace morvask::proves;

namespace {

// The second answer asks for 10 time levels, so a run makes 9 steps. The last one, n, declines to
// remove the low-pass filter, so smoothing stays on.
const std::string TIPIC = "1\n10\n1\ns\nn\n";

// The report after step k of a run: the sweep count is whatever it is.
size_t informe(const std::string& sortida, int k, size_t des_de) {
    // The line feeds on both sides make the number match whole: the text for step 1 is not found
    // inside Interval=10.
    std::string cua = "\nInterval=" + std::to_string(k) + "\n\n";
    size_t p = sortida.find(cua, des_de);
    if (p == std::string::npos) return p;
    size_t c = sortida.rfind("Comptador=", p);
    // The backward search can run past des_de into an earlier report, whose count must not be
    // taken for this one's.
    if (c == std::string::npos || c < des_de) return std::string::npos;
    // The label Comptador= is 10 characters long, so c + 10 is the first digit. Only digits may
    // stand between it and the line feed at p.
    for (size_t q = c + 10; q < p; q++)
        if (!std::isdigit(static_cast<unsigned char>(sortida[q]))) return std::string::npos;
    return p + cua.size();
}

}  // namespace

TEST(Execucio, CasTipic) {
    std::string txt = exemple("morvask.txt"), ctl = exemple("morvask.ctl");
    std::string dir = preparar(txt.c_str(), ctl.c_str());
    Execucio e = executaprograma(dir, TIPIC);
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_EQ(e.errors, "");
    // 10 records of 37 rows by 73 columns at 4 bytes a value: 10 * 2701 * 4 = 108040.
    EXPECT_EQ(e.dades.size(), 108040u);
    EXPECT_EQ(e.descriptor.size(), 257u);
    // The slice is the 27 characters of the XDEF line, its CR LF and one character more. The Y
    // shows that the next line follows directly, with nothing left over from the text that was
    // replaced.
    EXPECT_EQ(e.descriptor.substr(45, 30), "XDEF    73 LINEAR -90.0 2.5\r\nY");
    // The dialogue, then nine reports, each its own block, and nothing else.
    size_t p = e.sortida.find("vols treure el filtre passa-baixos? (s/n)  ");
    ASSERT_NE(p, std::string::npos);
    // The question is 43 characters long, two trailing spaces included. Piped answers are not
    // echoed, so the first report starts right behind it.
    p += 43;
    for (int k = 1; k <= 9; k++) {
        // Together with the position that informe returns, this leaves no room for stray text:
        // each block must start exactly where the previous one ended, and the last must end with
        // the output.
        ASSERT_EQ(e.sortida.compare(p, 10, "Comptador="), 0) << k;
        p = informe(e.sortida, k, p);
        ASSERT_NE(p, std::string::npos) << k;
    }
    EXPECT_EQ(p, e.sortida.size());
    // Record 0 holds the input heights as read (whole metres already).
    std::vector<float> v = floatsde(e.dades);
    std::istringstream s(txt);
    float h;
    // Skips the six header values, so that the next number read is the first height.
    for (int k = 0; k < 6; k++) s >> h;
    for (int k = 0; k < 2701; k++) {
        s >> h;
        ASSERT_EQ(v[k], h) << k;
    }
    // Later records hold a moving field, not the first one again.
    EXPECT_NE(std::vector<float>(v.begin() + 9 * 2701, v.end()), std::vector<float>(v.begin(), v.begin() + 2701));
}

TEST(Execucio, AjustosDeLEntornQueNoEsPodenPrendre) {
    // A setting of the sweeps that cannot be taken is said once on standard
    // error, and the run goes on with the default: the same files.
    std::string txt = exemple("morvask.txt"), ctl = exemple("morvask.ctl");
    const Execucio ref = executaprograma(preparar(txt.c_str(), ctl.c_str()), TIPIC);
    // Every case below is compared with this run, so without it there is nothing to go on with.
    ASSERT_EQ(ref.estat, 0);
    const std::string enter = " no es un nombre enter d'1 en amunt; es fa servir el valor per defecte\n";
    struct Cas {
        const char* entorn;
        // Only the start of the expected message. The MORVASK_ISA text stops before the name of
        // the path used instead, which depends on the machine. Empty means that nothing may be
        // printed: an empty value and a number with too many digits both pass without a word.
        std::string avis;
    } casos[] = {
        {"MORVASK_THREADS=quatre", "morvask: MORVASK_THREADS=quatre" + enter},
        {"MORVASK_THREADS=0", "morvask: MORVASK_THREADS=0" + enter},
        {"MORVASK_THREADS=-3", "morvask: MORVASK_THREADS=-3" + enter},
        {"MORVASK_THREADS=4x", "morvask: MORVASK_THREADS=4x" + enter},
        {"MORVASK_CORES=", ""},
        {"MORVASK_CORES=1.5", "morvask: MORVASK_CORES=1.5" + enter},
        {"MORVASK_ISA=sse9",
         "morvask: MORVASK_ISA=sse9 no es cap cami (avx512, avx2, doble o portable); es fa servir "},
        {"MORVASK_THREADS=99999999999999999999", ""},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.entorn);
        // The prefix goes in front of the program's command, so env sets the variable for that one
        // run and the test's own environment stays as it is.
        Execucio e = executaprograma(preparar(txt.c_str(), ctl.c_str()), TIPIC, std::string("env ") + c.entorn + " ");
        EXPECT_EQ(e.estat, 0);
        EXPECT_EQ(e.errors.substr(0, c.avis.size()), c.avis);
        // For an empty avis the prefix comparison above holds for any text, so this count of line
        // feeds is what proves the silence. For the others it proves that the warning comes once.
        EXPECT_EQ(std::count(e.errors.begin(), e.errors.end(), '\n'), c.avis.empty() ? 0 : 1) << e.errors;
        // Threads, cores and instruction set may change the speed but not one byte of the data or
        // of the reports.
        EXPECT_EQ(e.dades, ref.dades);
        EXPECT_EQ(e.sortida, ref.sortida);
    }
}

// The steps are the number of levels less one, but at least one: 3 levels give 2 steps, while 2,
// 1, 0 and -3 all give 1. The file holds one record more than the steps, since the input field
// comes first.
TEST(Execucio, RegistresSegonsElNombreDIntervals) {
    struct Cas {
        int nintervals, passos;
    } casos[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {10, 9}};
    std::string txt = entrada(12, 14, 30.0f, 2.5f);
    for (const Cas& c : casos) {
        std::string dir = preparar(txt.c_str(), exemple("morvask.ctl").c_str());
        Execucio e = executaprograma(dir, "1\n" + std::to_string(c.nintervals) + "\n1\ns\nn\n");
        EXPECT_EQ(e.estat, 0);
        int registres = c.passos + 1;
        EXPECT_EQ(e.dades.size(), static_cast<size_t>(registres * 12 * 14 * 4)) << c.nintervals;
        EXPECT_NE(informe(e.sortida, c.passos, 0), std::string::npos) << c.nintervals;
        // Finding the last step is not enough: a run that went one step too far would pass the
        // line above.
        EXPECT_EQ(informe(e.sortida, c.passos + 1, 0), std::string::npos) << c.nintervals;
    }
}

TEST(Execucio, DosHemisferisAmbTotesLesOpcions) {
    // 21 rows from 25S to 25N; row 11 lies on the equator, where the
    // equatorial option takes another latitude for it.
    std::string txt = entrada(21, 16, -25.0f, 2.5f);
    std::string dir = preparar(txt.c_str(), exemple("morvask.ctl").c_str());
    // The fourth answer, n, chooses both hemispheres, which brings further questions: seven
    // answers here against five in TIPIC. Four levels make 3 steps and 4 records.
    Execucio e = executaprograma(dir, "3\n4\n2\nn\ns\ns\ns\n");
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_NE(e.sortida.find("has triat 60 minuts "), std::string::npos);
    EXPECT_NE(e.sortida.find("vols alterar el valor d'f a la zona equatorial? (s/n)    "), std::string::npos);
    EXPECT_NE(informe(e.sortida, 3, 0), std::string::npos);
    ASSERT_EQ(e.dades.size(), 4u * 21 * 16 * 4);
    std::vector<float> v = floatsde(e.dades);
    // Every height stays finite and realistic.
    for (float h : v) ASSERT_TRUE(h > 4000 && h < 7000) << h;
    EXPECT_NE(e.descriptor.find("YDEF 21 LINEAR -25.0 2.5\r\n"), std::string::npos);
}

TEST(Execucio, SolucioQueNoConvergeix) {
    // A checkerboard of 1000 m on a grid 0.02 degrees apart: the first solve
    // cannot reach the threshold.
    std::ostringstream s;
    // The header in file order: 20 columns from longitude 0 by 5 degrees, then 15 rows from
    // latitude 20 by 0.02.
    s << "20\n0\n5\n15\n20\n0.02\n";
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 20; j++) s << ((i + j) % 2 ? 6000 : 5000) << "\n";
    std::string dir = preparar(s.str().c_str(), exemple("morvask.ctl").c_str());
    Execucio e = executaprograma(dir, "1\n5\n1\ns\ns\n");
    // Status 2 sets a solve that gave up apart from status 1, which the tests below expect when a
    // run cannot start.
    EXPECT_EQ(e.estat, 2);
    EXPECT_NE(e.errors.find("la solucio del pas 1 no convergeix en 20000 escombrades; morvask.dat te 1 nivells"),
              std::string::npos)
        << e.errors;
    EXPECT_EQ(e.dades.size(), 15u * 20 * 4);  // the first record only
    size_t p = e.sortida.find("El proces no convergeix\n\nfiles=15, columnes=20\nEl residu acumulat es : ");
    ASSERT_NE(p, std::string::npos) << e.sortida;
    // The failed step gets the non-convergence text in place of its progress report.
    EXPECT_EQ(e.sortida.find("Comptador="), std::string::npos);
    EXPECT_EQ(e.sortida.back(), '\n');
    // The descriptor is written with one decimal, so the latitude step of 0.02 appears as 0.0.
    EXPECT_NE(e.descriptor.find("XDEF    20 LINEAR 0.0 5.0\r\nYDEF 15 LINEAR 20.0 0.0\r\n"), std::string::npos);
}

TEST(Execucio, EntradesDolentes) {
    // Has to outlive the table below, which keeps pointers into its text.
    const std::string ctl = exemple("morvask.ctl");
    struct Cas {
        const char* nom;
        const char* txt;  // null: no morvask.txt
        const char* ctl;  // null: no morvask.ctl
        // A fragment of the expected message. Values are counted from 1 across header and heights:
        // a 2 by 2 grid needs 6 + 4 = 10, so a file with only two heights ends after value 8 and
        // value 9 is the one named.
        const char* missatge;
    } casos[] = {
        {"sense txt", nullptr, ctl.c_str(), "no es pot obrir el fitxer morvask.txt"},
        {"sense ctl", "2 0 1 2 0 1 1 2 3 4", nullptr, "no es pot obrir el fitxer morvask.ctl"},
        {"zero columnes", "0 0 1 2 0 1 1 2", ctl.c_str(), "dona 0 columnes i 2 files"},
        {"massa files", "2 0 1 200 0 1 1 2", ctl.c_str(), "dona 2 columnes i 200 files"},
        {"files negatives", "2 0 1 -3 0 1", ctl.c_str(), "dona 2 columnes i -3 files"},
        {"capcalera curta", "2 0 1", ctl.c_str(), "s'acaba abans del valor 4 de la capcalera"},
        {"capcalera no numerica", "2 0 x 2 0 1", ctl.c_str(),
         "el valor 3 de la capcalera de morvask.txt no es un nombre"},
        {"alcades curtes", "2 0 1 2 0 1\n5000\n5001\n", ctl.c_str(), "morvask.txt s'acaba abans del valor 9 de 10"},
        {"alcada no numerica", "2 0 1 2 0 1\n5000\n5001\nxx\n5003\n", ctl.c_str(),
         "el valor 9 de 10 de morvask.txt no es un nombre"},
        {"descriptor curt", "2 0 1 2 0 1 1 2 3 4", "DSET ^morvask.dat\nTITLE t\nUNDEF -9999\n",
         "morvask.ctl te menys de quatre linies"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string dir = preparar(c.txt, c.ctl);
        Execucio e = executaprograma(dir, TIPIC);
        EXPECT_EQ(e.estat, 1);
        EXPECT_NE(e.errors.find(c.missatge), std::string::npos) << e.errors;
        EXPECT_EQ(e.sortida, "");  // no question asked
        if (c.txt) {
            EXPECT_EQ(llegirfitxer(dir + "/morvask.txt"), c.txt);
        }
        if (c.ctl) {
            EXPECT_EQ(e.descriptor, c.ctl);
        }
        struct stat st;
        // stat fails on a name that does not exist, so this shows that the data file is created
        // even when the input is missing. Its size of 0 shows that no record was written.
        ASSERT_EQ(stat((dir + "/morvask.dat").c_str(), &st), 0);  // opened first
        EXPECT_EQ(st.st_size, 0);
    }
}

TEST(Execucio, FitxerDeDadesQueNoEsPotEscriure) {
    std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    // A directory in its place: it cannot be created.
    std::string dir = preparar(txt.c_str(), ctl.c_str());
    ASSERT_EQ(mkdir((dir + "/morvask.dat").c_str(), 0755), 0);
    Execucio e = executaprograma(dir, TIPIC);
    EXPECT_EQ(e.estat, 1);
    EXPECT_NE(e.errors.find("no es pot crear el fitxer morvask.dat"), std::string::npos);
    EXPECT_EQ(e.descriptor, ctl);
    // A device in its place is not a regular file.
    dir = preparar(txt.c_str(), ctl.c_str());
    // /dev/full can be opened for writing and fails only on the write itself, so the refusal has
    // to come from a check of the file type.
    ASSERT_EQ(symlink("/dev/full", (dir + "/morvask.dat").c_str()), 0);
    // Calls executar directly because executaprograma reads the data file back, and reading
    // /dev/full never comes to an end.
    EXPECT_EQ(executar(dir, MORVASK_BIN, TIPIC, nullptr, &e.errors), 1);
    EXPECT_NE(e.errors.find("morvask.dat no es un fitxer normal"), std::string::npos) << e.errors;
    EXPECT_EQ(llegirfitxer(dir + "/morvask.ctl"), ctl);
}

TEST(Execucio, EntradaAcabadaAlDialeg) {
    std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    // Each string ends at a different point of the dialogue, from before the first answer to after
    // the third, so running out of input is tried at several questions.
    for (const char* respostes : {"", "1\n", "1\n5\n1\n", "1\n200\n"}) {
        std::string dir = preparar(txt.c_str(), ctl.c_str());
        Execucio e = executaprograma(dir, respostes);
        EXPECT_EQ(e.estat, 1) << respostes;
        EXPECT_NE(e.errors.find("l'entrada s'ha acabat abans de respondre"), std::string::npos);
        EXPECT_EQ(e.dades.size(), 0u);
        EXPECT_EQ(e.descriptor, ctl) << "the descriptor is patched only when the run starts";
    }
}

TEST(Execucio, LaRunEsDescriuAMateixa) {
    // morvask.run, whole, after a full run of both hemispheres with every
    // option and an analysis time; after a solve that does not converge;
    // and without an analysis time that can be read.
    std::string dir = preparar(entrada(12, 14, -10.0f, 2.5f).c_str(), exemple("morvask.ctl").c_str());
    escriurefitxer(dir + "/morvask.inici", "inici = 2020-06-13T12:00Z\n");
    Execucio e = executaprograma(dir, "2\n4\n4\nn\ns\ns\ns\n");
    ASSERT_EQ(e.estat, 0) << e.errors;
    std::vector<std::string> escombrades;
    // Collects the sweep counts from the reports, to be compared with those in morvask.run. Moving
    // p past the 10 characters of the label keeps find from returning the same place again.
    for (size_t p = 0; (p = e.sortida.find("Comptador=", p)) != std::string::npos; p += 10)
        escombrades.push_back(e.sortida.substr(p + 10, e.sortida.find('\n', p) - p - 10));
    ASSERT_EQ(escombrades.size(), 3u);
    // The path that a sweeper of the program's settings takes on this grid
    // (14 columns: AVX2 rather than AVX-512), and one thread for it.
    Malla m;
    m.files = 12;
    m.cols = 14;
    // Built from the same three variables as the program's settings, so the expected path name
    // follows the machine and the environment instead of being fixed in the test.
    Escombrador esc(llegirajustos(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_CORES"),
                                  std::getenv("MORVASK_ISA"), stderr));
    // Compares the whole file, so a key that is added, dropped or moved fails here. Answers show
    // up converted: the first, 2, as dtmin = 30 and the third, 4, as nf = 2.
    EXPECT_EQ(llegirfitxer(dir + "/morvask.run"),
              "# morvask: settings and outcome of this run\n"
              "dtmin = 30\nnintervals = 4\nnf = 2\nbihemis = 1\nfiltrar = 1\ncanvisigne = 1\nequador = 1\n"
              "cols = 14\nlon1 = -30\ndlon = 2.5\nfiles = 12\nlat1 = -10\ndlat = 2.5\n"
              "inici = 2020-06-13T12:00Z\ncami = " +
                  std::string(nomcami(camiescombrada(esc, m))) + "\nfils = 1\nregistres = 4\nescombrades = " +
                  escombrades[0] + " " + escombrades[1] + " " + escombrades[2] + "\nfinal = complet\n");

    std::ostringstream s;
    s << "20\n0\n5\n15\n20\n0.02\n";
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 20; j++) s << ((i + j) % 2 ? 6000 : 5000) << "\n";
    dir = preparar(s.str().c_str(), exemple("morvask.ctl").c_str());
    // Text without a time that can be read is reported on standard error but does not stop the
    // run, which goes on to the solve and ends there with status 2.
    escriurefitxer(dir + "/morvask.inici", "13 June 2020\n");
    e = executaprograma(dir, "3\n5\n1\ns\ns\n");
    EXPECT_EQ(e.estat, 2);
    EXPECT_NE(e.errors.find("morvask.inici no diu l'hora de l'analisi"), std::string::npos) << e.errors;
    std::string run = llegirfitxer(dir + "/morvask.run");
    // The key is left out altogether, not written with an empty value.
    EXPECT_EQ(run.find("inici"), std::string::npos);
    EXPECT_NE(run.find("\ndtmin = 60\nnintervals = 5\nnf = 1\nbihemis = 0\nfiltrar = 0\n"), std::string::npos) << run;
    // One record, the input field, since step 1 never finished. Its sweep count is still listed
    // and stands one above the 20000 that the error message names.
    EXPECT_NE(run.find("\nregistres = 1\nescombrades = 20001\nfinal = noconvergeix\n"), std::string::npos) << run;
}
