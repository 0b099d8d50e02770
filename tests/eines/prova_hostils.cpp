// The companion tools run as a hostile user would run them: paths that
// would become commands, reruns that are refused, folders that are not the
// tool's, two experiments at once, FIFOs and devices where files belong.
// Every refusal leaves every file as it was, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ajuda.h"
#include "eines/eines.h"
#include "tools/experiment/experiment.h"

using namespace morvask::proves;

namespace {

const std::string EINA = MORVASK_EXPERIMENT_BIN;

// A folder with an analysis, a field on another grid, and an experiment
// of two short members scored at +1 h.
std::string experiment() {
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/a.txt", entrada(9, 12, 20, 5));
    escriurefitxer(dir + "/altra.txt", entrada(9, 13, 20, 5));
    escriurefitxer(dir + "/e.txt", "analysis = a.txt\nverify 1h = a.txt\nmember a: levels=3\nmember b: levels=3\n");
    return dir;
}

// Runs the tool in `dir`; its status, with what it said in `errors`.
int eina(const std::string& dir, const std::string& arguments, std::string* errors = nullptr) {
    return executar(dir, "timeout 120 " + EINA + " " + arguments, "", nullptr, errors);
}

TEST(HostilsEines, UnSaltDeLiniaNoEsFaOrdre) {
    // (The tests' shell has no $'...': the line break is in the quotes.)
    const std::string NOM = "'o\ntouch PWNED #'";
    std::string dir = experiment(), errors;
    ASSERT_EQ(
        executar(dir,
                 "mkdir " + NOM + " && cp " + EINA + " " + NOM + "/eina && ln -s " + MORVASK_BIN + " " + NOM + "/m", "",
                 nullptr, &errors),
        0)
        << errors;
    Arbre abans = fotografiar(dir);
    struct {
        std::string ordre, que;
    } casos[] = {
        {EINA + " e.txt --prepare -o " + NOM, "-o o\ntouch PWNED #"},
        {"(cd " + NOM + " && " + EINA + " ../e.txt --prepare -o ../p)", "The current folder"},
        {"./" + NOM + "/eina e.txt --prepare -o p --morvask " + MORVASK_BIN, "This tool's path"},
        {EINA + " e.txt --prepare -o p --morvask " + NOM + "/m", "The program's path (--morvask)"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, c.ordre, "", nullptr, &errors), 1) << c.ordre;
        EXPECT_NE(errors.find(c.que + " holds a line break"), std::string::npos) << c.ordre << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.ordre;
    }
    // Names that the shell would read are safe in every line written, and
    // both job files run the member they name.
    for (std::string nom :
         {"o p", "o'q", "o\"q", "$(touch PWNED)", "`touch PWNED`", "o;touch PWNED", "o*", "-o", "o#x", "o\\x", "%o"}) {
        std::string cita;
        for (char ch : nom) cita += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        cita = "'" + cita + "'";
        ASSERT_EQ(executar(dir, EINA + " e.txt --prepare -o " + cita, "", nullptr, &errors), 0) << nom << errors;
        std::string d = nom[0] == '-' ? "./" + nom : nom;
        if (nom[0] == '-') cita = "./" + cita;
        EXPECT_EQ(executar(dir, "bash " + cita + "/feines.txt", "", nullptr, &errors), 0) << nom << errors;
        EXPECT_EQ(executar(dir, "SLURM_ARRAY_TASK_ID=2 bash " + cita + "/feines.slurm", "", nullptr, &errors), 0)
            << nom << errors;
        EXPECT_NE(llegirfitxer(dir + "/" + d + "/membres/b/membre.txt").find("estat = 0\n"), std::string::npos) << nom;
        EXPECT_FALSE(fotografiar(dir).count("/PWNED")) << nom;
        std::string slurm = llegirfitxer(dir + "/" + d + "/feines.slurm");
        // sbatch reads the value between double quotes, with \ escaping.
        std::string esperat = dir + "/" + d + "/membres/slurm-%a.out", llegit;
        size_t a = slurm.find("#SBATCH --output=\"") + 18;
        for (size_t k = a; k < slurm.size() && slurm[k] != '"'; k++) llegit += slurm[k] == '\\' ? slurm[++k] : slurm[k];
        EXPECT_EQ(llegit, esperat) << nom;
        EXPECT_NE(slurm.find("# One task of the array per line of feines.txt: sbatch '"), std::string::npos) << nom;
    }
}

// A rerun that is refused leaves the earlier experiment whole.
TEST(HostilsEines, UnaRepeticioRefusadaNoEsborraRes) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(eina(dir, "e.txt -o out", &errors), 0) << errors;
    escriurefitxer(dir + "/no.txt", "no es un camp\n");
    Arbre abans = fotografiar(dir);
    struct {
        std::string fitxer, missatge;
    } casos[] = {
        {"analysis = a.txt\nverify 1h = altra.txt\nmember a: levels=3\n", "on another grid than the analysis"},
        {"analysis = a.tx\nmember a: levels=3\n", "no file ./a.tx"},
        {"analysis = no.txt\nmember a: levels=3\n", "not a field the program reads"},
        {"analysis = a.txt --time 1\nmember a: levels=3\n", "is not NetCDF, so it takes no options"},
    };
    for (auto& c : casos) {
        escriurefitxer(dir + "/e.txt", c.fitxer);
        abans["/e.txt"] = "file " + c.fitxer;
        EXPECT_EQ(eina(dir, "e.txt -o out", &errors), 1) << c.fitxer;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.fitxer << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.fitxer;
    }
    // A rerun that works replaces the members it made, and the experiment
    // rerun from its own copy reads its fields before they give way.
    escriurefitxer(dir + "/e.txt", "analysis = a.txt\nmember c: levels=3\n");
    ASSERT_EQ(eina(dir, "e.txt -o out", &errors), 0) << errors;
    EXPECT_FALSE(fotografiar(dir).count("/out/membres/a"));
    ASSERT_EQ(eina(dir, "out/experiment.txt -o out", &errors), 0) << errors;
    EXPECT_TRUE(fotografiar(dir).count("/out/membres/c/morvask.dat"));
}

// Only a folder the tool made is cleared, and only of what it made.
TEST(HostilsEines, NomesEsBuidaElQueLEinaHaFet) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(eina(dir, "e.txt -o fet", &errors), 0) << errors;
    std::string usuari = dir + "/usuari";
    ASSERT_EQ(executar(dir,
                       "mkdir -p usuari/membres/notes usuari/informe && cp e.txt usuari/experiment.txt && "
                       "cp a.txt usuari/ && echo tex > usuari/membres/notes/draft.tex && echo 1 > usuari/scores.csv "
                       "&& echo '<p>' > usuari/informe/index.html && cp -r fet afegit && mkdir afegit/membres/notes && "
                       "echo tex > afegit/membres/notes/draft.tex && cp -r fet notes && echo n > notes/notes.txt",
                       "", nullptr, &errors),
              0)
        << errors;
    Arbre abans = fotografiar(dir);
    struct {
        std::string on, arguments, missatge;
    } casos[] = {
        {"usuari", "experiment.txt -o .", ". exists and holds no experiment"},
        {"usuari", "--collect .", ". was not made by morvask-experiment"},
        {".", "e.txt -o afegit", "afegit holds membres/notes, which morvask-experiment did not make"},
        {".", "e.txt -o notes", "notes holds notes.txt, which morvask-experiment did not make"},
        {".", "e.txt -o a.txt", "a.txt is not a folder"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(eina(dir + "/" + c.on, c.arguments, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.arguments << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.arguments;
    }
}

// While one experiment works in a folder, a second is kept out of it.
TEST(HostilsEines, DosExperimentsNoComparteixenCarpeta) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(eina(dir, "e.txt -o out", &errors), 0) << errors;
    int fd = open((dir + "/out/.morvask-experiment").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    Arbre abans = fotografiar(dir);
    for (const char* a : {"e.txt -o out", "e.txt -o out --prepare", "--collect out"}) {
        EXPECT_EQ(eina(dir, a, &errors), 1) << a;
        EXPECT_NE(errors.find("out is in use by another morvask-experiment"), std::string::npos) << a << errors;
        EXPECT_EQ(fotografiar(dir), abans) << a;
    }
    close(fd);
    EXPECT_EQ(eina(dir, "--collect out", &errors), 0) << errors;
}

// A FIFO or a device where a file belongs is refused without a hang, and
// --collect reads a member's data a record at a time.
TEST(HostilsEines, FifosIDispositiusNoPenjen) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(executar(dir,
                       "mkfifo fifo.txt && ln -s /dev/zero zero.txt && mkdir ini && cp a.txt ini/ && "
                       "mkfifo ini/morvask.inici",
                       "", nullptr, &errors),
              0)
        << errors;
    struct {
        std::string analisi, missatge;
    } casos[] = {
        {"fifo.txt", "cannot read ./fifo.txt: not a regular file"},
        {"zero.txt", "cannot read ./zero.txt: not a regular file"},
        {"ini/a.txt", "cannot read ./ini/morvask.inici: not a regular file"},
    };
    for (auto& c : casos) {
        escriurefitxer(dir + "/f.txt", "analysis = " + c.analisi + "\nmember a: levels=3\n");
        Arbre abans = fotografiar(dir);
        EXPECT_EQ(eina(dir, "f.txt -o out", &errors), 1) << c.analisi;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.analisi << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.analisi;
    }
    ASSERT_EQ(eina(dir, "e.txt -o out", &errors), 0) << errors;
    ASSERT_EQ(executar(dir, "rm out/membres/b/morvask.dat && mkfifo out/membres/b/morvask.dat", "", nullptr, &errors),
              0);
    std::string sortida;
    EXPECT_EQ(executar(dir, "timeout 120 " + EINA + " --collect out", "", &sortida, &errors), 0) << errors;
    EXPECT_NE(sortida.find("a            complete, 3 levels"), std::string::npos) << sortida;
    EXPECT_NE(sortida.find("b            complete, 0 levels"), std::string::npos) << sortida;
}

// A million members read in linear time: a second name far down is found
// on its own line.
TEST(HostilsEines, MoltsMembresEsLlegeixenDUnCop) {
    std::string text = "analysis = a.txt\n";
    for (int k = 0; k < 200000; k++) text += "member m" + std::to_string(k) + ": levels=3\n";
    EXPECT_EQ(morvask::experiment::llegirexperiment(text, "e.txt").membres.size(), 200000u);
    text += "member m7: levels=3\n";
    try {
        morvask::experiment::llegirexperiment(text, "e.txt");
        ADD_FAILURE() << "a second m7 accepted";
    } catch (const std::runtime_error& x) {
        EXPECT_STREQ(x.what(), "e.txt:200002: a second member named 'm7'");
    }
}

// A printed preset holds from wherever it is saved.
TEST(HostilsEines, UnPreconfiguratImpresViatja) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(executar(dir,
                       "mkdir -p lluny/alt && (" + EINA +
                           " --preset filter a.txt --verify 1h=a.txt --hours 1 --print > lluny/alt/p.txt)",
                       "", nullptr, &errors),
              0)
        << errors;
    EXPECT_NE(llegirfitxer(dir + "/lluny/alt/p.txt").find("analysis = " + dir + "/a.txt\n"), std::string::npos);
    EXPECT_EQ(eina(dir + "/lluny", "alt/p.txt -o x", &errors), 0) << errors;
    EXPECT_NE(llegirfitxer(dir + "/lluny/x/scores.csv").find("nofilter,1,"), std::string::npos);
}

// A folder named as an option, and the statuses of the program: 1 when no
// member ran its forecast.
TEST(HostilsEines, ElsEstatsDelPrograma) {
    std::string dir = experiment(), errors;
    EXPECT_EQ(eina(dir, "e.txt -o -x", &errors), 0) << errors;
    EXPECT_TRUE(fotografiar(dir).count("/-x/membres/a/morvask.dat"));
    EXPECT_EQ(eina(dir, "e.txt -o f --morvask /bin/false", &errors), 1);
    EXPECT_NE(errors.find("no member ran its forecast"), std::string::npos) << errors;
    EXPECT_EQ(eina(dir, "--collect f", &errors), 1);
    EXPECT_EQ(eina(dir, "--collect ./-x", &errors), 0) << errors;
}

}  // namespace

namespace {

// A morvask.run that would hang a tool, or whose time step is beyond any
// whole number of minutes, is refused by both tools that read it, and
// nothing is written.
TEST(HostilsEines, UnMorvaskRunQueNoEsPotCreure) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    struct {
        std::string run, missatge;
    } casos[] = {
        {"", "morvask.run: not a regular file"},  // a FIFO
        {"dtmin = 99999999999999999999\n",
         "morvask.run gives no time step: dtmin = 99999999999999999999 is not a whole number of minutes"},
        {"dtmin = 0\n", "morvask.run gives no time step: dtmin = 0 is not"},
    };
    for (auto& c : casos)
        for (std::string eina :
             {std::string(MORVASK_NETCDF_BIN) + " a.nc", std::string(MORVASK_PLOT_BIN) + " --descriptor"}) {
            std::string dir = executaambrun(c.run), errors;
            if (c.run.empty()) {
                ASSERT_EQ(mkfifo((dir + "/morvask.run").c_str(), 0644), 0);
            }
            Arbre abans = fotografiar(dir);
            EXPECT_EQ(executar(dir, "timeout 60 " + eina, "", nullptr, &errors), 1) << eina << ", " << c.run;
            EXPECT_NE(errors.find(c.missatge), std::string::npos) << eina << ", " << c.run << ": " << errors;
            EXPECT_EQ(fotografiar(dir), abans) << eina << ", " << c.run;
        }
}

}  // namespace

namespace {

const std::string NETCDF = MORVASK_NETCDF_BIN, IMPORT = MORVASK_IMPORT_BIN,
                  TEMPS = std::string(MORVASK_EINES_DIR) + "/morvask-temps";

#define NECESSITA_NETCDF()                                                                 \
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)"); \
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)")

// A folder of a run of 3 records at 30 minutes (its morvask.run beside),
// in `dir` when given, and the run as a NetCDF file, z.nc.
std::string runambnetcdf(std::string dir = "") {
    if (dir.empty()) dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", exemple("morvask.txt"));
    EXPECT_EQ(executamorvask(dir, "2\n3\n1\ns\nn\n"), 0);
    std::string errors;
    EXPECT_EQ(executar(dir, NETCDF + " z.nc", "", nullptr, &errors), 0) << errors;
    return dir;
}

// An output that is an input, or a file of the run, under its own name or
// another (a link, a second hard link, a path through a link to the
// folder), is refused before anything is read or written.
TEST(HostilsEines, CapEinaEscriuSobreElQueLlegeix) {
    NECESSITA_NETCDF();
    std::string dir = runambnetcdf(), errors;
    escriurefitxer(dir + "/morvask.inici", "inici = 2001-03-12T12:00Z\n");
    ASSERT_EQ(executar(dir,
                       "ln -s morvask.dat l.nc && ln morvask.run h.nc && ln -s . sub && ln z.nc hz.nc && "
                       "ln -s morvask.ctl lc.txt && mkdir b && cp z.nc b/morvask.inici",
                       "", nullptr, &errors),
              0)
        << errors;
    Arbre abans = fotografiar(dir);
    struct {
        std::string eina, arguments, missatge;
    } casos[] = {
        {NETCDF, "--ctl morvask.ctl morvask.dat", "the output morvask.dat is an input"},
        {NETCDF, "morvask.ctl", "the output morvask.ctl is an input"},
        {NETCDF, "morvask.txt", "the output morvask.txt is a file of the run"},
        {NETCDF, "morvask.inici", "the output morvask.inici is a file of the run"},
        {NETCDF, "l.nc", "the output l.nc is morvask.dat, an input"},
        {NETCDF, "h.nc", "the output h.nc is morvask.run, an input"},
        {NETCDF, "sub/morvask.run", "the output sub/morvask.run is morvask.run, an input"},
        {NETCDF, "--ctl sub/morvask.ctl morvask-temps.ctl",
         "the output morvask-temps.ctl is sub/morvask-temps.ctl, also the descriptor with the run's time axis"},
        {IMPORT, "-o z.nc z.nc", "the output z.nc is the input"},
        {IMPORT, "-o hz.nc z.nc", "the output hz.nc is z.nc, the input"},
        {IMPORT, "-o morvask.dat z.nc", "the output morvask.dat is a file of the run"},
        {IMPORT, "-o lc.txt z.nc", "the output lc.txt is morvask.ctl, a file of the run"},
        {IMPORT, "-o sub/morvask.inici z.nc", "the output sub/morvask.inici is a file of the run"},
        // The time of the analysis would go over the input.
        {IMPORT, "-o b/x.txt b/morvask.inici", "the output b/morvask.inici is the input"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, "timeout 60 " + c.eina + " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find(c.missatge + ": choose another output file"), std::string::npos)
            << c.arguments << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.arguments;
    }
}

// A second output that cannot be written (a folder, a FIFO in its place)
// is found before the first is.
TEST(HostilsEines, UnaSegonaSortidaImpossibleNoDeixaLaPrimera) {
    NECESSITA_NETCDF();
    std::string dir = runambnetcdf(), errors;
    ASSERT_EQ(executar(dir,
                       "rm morvask-temps.ctl && mkdir -p morvask-temps.ctl/x buit/morvask.inici ple/morvask.inici/x && "
                       "mkfifo morvask.inici",
                       "", nullptr, &errors),
              0)
        << errors;
    Arbre abans = fotografiar(dir);
    struct {
        std::string ordre, missatge;
    } casos[] = {
        {NETCDF + " a.nc", "morvask-netcdf: cannot write morvask-temps.ctl: Is a directory"},
        {IMPORT + " -o buit/morvask.txt z.nc", "morvask-import: cannot write buit/morvask.inici: Is a directory"},
        {IMPORT + " -o ple/morvask.txt z.nc", "morvask-import: cannot write ple/morvask.inici: Is a directory"},
        {IMPORT + " z.nc", "morvask-import: cannot write morvask.inici: not a regular file"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, "timeout 60 " + c.ordre, "", nullptr, &errors), 1) << c.ordre;
        EXPECT_EQ(errors, c.missatge + "\n") << c.ordre;
        EXPECT_EQ(fotografiar(dir), abans) << c.ordre;
    }
}

// A FIFO or a device where a run's file or the input belongs is refused
// at once, and nothing is written.
TEST(HostilsEines, LesEinesNoLlegeixenFifosNiDispositius) {
    NECESSITA_NETCDF();
    struct {
        std::string preparacio, ordre, missatge;
    } casos[] = {
        {"rm morvask.dat && mkfifo morvask.dat", NETCDF + " a.nc",
         "cannot open data file morvask.dat: not a regular file"},
        {"rm morvask.dat && ln -s /dev/zero morvask.dat", NETCDF + " a.nc",
         "cannot open data file morvask.dat: not a regular file"},
        {"true", NETCDF + " --dat /dev/zero a.nc", "cannot open data file /dev/zero: not a regular file"},
        {"rm morvask.ctl && mkfifo morvask.ctl", NETCDF + " a.nc",
         "cannot open descriptor morvask.ctl: not a regular file"},
        {"rm morvask.ctl && mkfifo morvask.ctl", TEMPS + " .", "cannot read ./morvask.ctl: not a regular file"},
        {"rm morvask.dat && ln -s /dev/zero morvask.dat", TEMPS + " .",
         "cannot read ./morvask.dat: not a regular file"},
        {"mkfifo f.nc", IMPORT + " -o a.txt f.nc", "cannot open f.nc: not a regular file"},
    };
    for (auto& c : casos) {
        std::string dir = runambnetcdf(), errors;
        ASSERT_EQ(executar(dir, c.preparacio, "", nullptr, &errors), 0) << errors;
        Arbre abans = fotografiar(dir);
        EXPECT_EQ(executar(dir, "timeout 60 " + c.ordre, "", nullptr, &errors), 1) << c.preparacio << c.ordre;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.preparacio << c.ordre << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.preparacio << c.ordre;
    }
}

// A morvask.run of 2 GB (a sparse file) or a FIFO in a run folder is not
// read: the checks of `make plot` name it, and the search for the latest
// run that ended passes over it, in far less memory than it holds.
TEST(HostilsEines, UnMorvaskRunEnormeNoEsLlegeix) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    std::string runs = directoritemporal(), errors;
    mkdir((runs + "/a").c_str(), 0755);
    escriurefitxer(runs + "/a/morvask.txt", exemple("morvask.txt"));
    ASSERT_EQ(executamorvask(runs + "/a", "2\n3\n1\ns\nn\n"), 0);
    // b and c cannot be read; d has not ended, so the check looks for the
    // latest run that has, which is a.
    ASSERT_EQ(executar(runs,
                       "cp -r a b && truncate -s 2G b/morvask.run && cp -r a c && rm c/morvask.run && "
                       "mkfifo c/morvask.run && cp -r a d && sed -i 's/^final = .*/final = encurs/' d/morvask.run",
                       "", nullptr, &errors),
              0)
        << errors;
    // Everything but the huge record itself, which only its size stands for.
    auto foto = [&runs] {
        Arbre f;
        for (std::string r : {"/a", "/c", "/d"})
            for (const auto& [nom, que] : fotografiar(runs + r)) f[r + nom] = que;
        for (const auto& e : std::filesystem::directory_iterator(runs + "/b"))
            f[e.path().filename().string()] = std::to_string(e.file_size());
        return f;
    };
    Arbre abans = foto();
    const std::string gran = ": larger than 1 MiB, far more than any run's record";
    struct {
        std::string arguments;
        int estat;
        std::string errors;
    } casos[] = {
        {"--check . d", 0,
         "morvask-temps: warning: the run in d has not ended (it is still going, or it stopped without a word); "
         "the latest run that ended is ./a (RUN=./a)\n"},
        {"--check . b", 1, "morvask-temps: cannot read b/morvask.run" + gran + "\n"},
        {"--check . c", 1, "morvask-temps: cannot read c/morvask.run: not a regular file\n"},
        {"--settings b", 1, "morvask-temps: cannot read b/morvask.run" + gran + "\n"},
        {"--settings c", 1, "morvask-temps: cannot read c/morvask.run: not a regular file\n"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(runs, "ulimit -v 1000000; timeout 60 " + TEMPS + " " + c.arguments, "", nullptr, &errors),
                  c.estat)
            << c.arguments;
        EXPECT_EQ(errors, c.errors) << c.arguments;
        EXPECT_EQ(foto(), abans) << c.arguments;
    }
}

// A disk that fills up while a tool writes leaves its earlier output as it
// was, with nothing left beside it, and the tool says why: here each new
// output is larger than the earlier one and the room it frees.
TEST(HostilsEines, UnDiscPleDeixaLaSortidaAnterior) {
    NECESSITA_NETCDF();
    DiscPetit disc("size=1m");
    MUNTAT(disc);
    std::string dir = disc.dir + "/run", errors;
    mkdir(dir.c_str(), 0755);
    // The earlier outputs: the NetCDF file of a run of 3 records, and a
    // field of 5 x 5 points; then a run of 10 records, and no room for
    // more than a page.
    runambnetcdf(dir);
    ASSERT_EQ(executamorvask(dir, "2\n10\n1\ns\nn\n"), 0);
    ASSERT_EQ(
        executar(dir, "mv z.nc morvask.nc && " + IMPORT + " --lat 0,10 --lon -90,-80 morvask.nc", "", nullptr, &errors),
        0)
        << errors;
    omplir(disc.dir, 4096);
    Arbre abans = fotografiar(dir);
    // What the tools say is kept off the full disk.
    const std::string fora = directoritemporal();
    struct {
        std::string ordre, missatge;
    } casos[] = {
        {IMPORT + " morvask.nc", "morvask-import: cannot write morvask.txt: "},
        {NETCDF + " morvask.nc", "morvask-netcdf: cannot "},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(fora, "(cd '" + dir + "' && " + c.ordre + ")", "", nullptr, &errors), 1) << c.ordre;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.ordre << ": " << errors;
        EXPECT_NE(errors.find("No space left on device"), std::string::npos) << c.ordre << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.ordre;
    }
}

}  // namespace
