// The companion tools run as a hostile user would run them: paths that
// would become commands, reruns that are refused, folders that are not the
// tool's, two experiments at once, FIFOs and devices where files belong.
// Every refusal leaves every file as it was, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ajuda.h"
#include "eines/eines.h"
#include "tools/experiment/experiment.h"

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
    EXPECT_EQ(experiment::llegirexperiment(text, "e.txt").membres.size(), 200000u);
    text += "member m7: levels=3\n";
    try {
        experiment::llegirexperiment(text, "e.txt");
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

const std::string PLOT = std::string(MORVASK_PLOT_BIN) + " --size 400x300 --jobs 2";

// `s` as Chromium writes it in an attribute.
std::string atribut(const std::string& s) {
    std::string r;
    for (char c : s)
        r += c == '&' ? "&amp;" : c == '"' ? "&quot;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return r;
}

// `s` as one word of the shell.
std::string cita(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// A folder of maps holds what the user keeps there: only what the tool
// made is removed or replaced, and a folder it did not make is refused
// before any drawing.
TEST(HostilsEines, ElsMapesNomesSubstitueixenElQueLEinaHaFet) {
    NECESSITA("grads", "grads");
    std::string dir = executaambrun(""), errors;
    ASSERT_EQ(executar(dir, PLOT + " --out fet", "", nullptr, &errors), 0) << errors;
    ASSERT_EQ(executar(dir,
                       "(mkdir usuari && echo foto > usuari/frame_holiday.png && echo '<p>' > usuari/index.html && "
                       "echo foto > fet/frame_holiday.png && echo n > fet/notes.txt)",
                       "", nullptr, &errors),
              0)
        << errors;
    // A later run into its own folder replaces its own maps, and keeps the rest.
    ASSERT_EQ(executar(dir, PLOT + " --out fet --levels 2-3", "", nullptr, &errors), 0) << errors;
    Arbre fet = fotografiar(dir + "/fet");
    EXPECT_FALSE(fet.count("/frame0000.png"));
    EXPECT_TRUE(fet.count("/frame0002.png"));
    EXPECT_EQ(fet["/frame_holiday.png"], "file foto\n");
    EXPECT_EQ(fet["/notes.txt"], "file n\n");
    EXPECT_NE(fet["/index.html"].find("const fotogrames = [1,2];"), std::string::npos);
    ASSERT_EQ(executar(dir, "(echo foto > fet/frame0007.png)", "", nullptr, &errors), 0);
    Arbre abans = fotografiar(dir);
    struct {
        std::string arguments, missatge;
    } casos[] = {
        {"--out usuari", "usuari holds files and was not made by morvask-plot (no .morvask-plot)"},
        {"--out .", ". holds files and was not made by morvask-plot"},
        {"--out morvask.dat", "morvask.dat is not a folder"},
        {"--out fet", "fet holds frame0007.png, which morvask-plot did not make"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, PLOT + " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find("morvask-plot: " + c.missatge), std::string::npos) << c.arguments << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.arguments;
    }
}

// A tool killed while it works takes what it started with it: the GIF's
// converts, run side by side by xargs, and the video's ffmpeg. Stand-ins
// for each note their process and wait.
TEST(HostilsEines, UnPlotAturatNoDeixaProcessos) {
    NECESSITA("grads", "grads");
    NECESSITA("setsid", "util-linux");
    for (const char* programa : {"convert", "ffmpeg"}) {
        SCOPED_TRACE(programa);
        std::string dir = executaambrun(""), fals = directoritemporal(), sortida, errors;
        escriurefitxer(fals + "/" + programa, "#!/bin/sh\necho $$ >> " + dir + "/pids\nexec sleep 120\n");
        chmod((fals + "/" + programa).c_str(), 0755);
        ASSERT_EQ(executar(dir,
                           "(PATH=" + fals + ":$PATH setsid " + PLOT +
                               " >/dev/null 2>&1 & p=$!; k=0; while [ ! -s pids ] && [ $k -lt 600 ]; do sleep 0.1; "
                               "k=$((k + 1)); done; kill -TERM $p; wait $p; echo estat=$?; for q in $(cat pids); do "
                               "grep -qs '^[0-9]* ([^)]*) [^Z]' /proc/$q/stat && echo viu && kill -9 $q; done; true)",
                           "", &sortida, &errors),
                  0)
            << errors;
        EXPECT_EQ(sortida, "estat=143\n");
    }
}

// Names in the run's page are text, and its links lead to the files they
// name: a name never becomes a script, a query or a fragment.
TEST(HostilsEines, ElsEnllacosDeLaPaginaNoSonOrdres) {
    NECESSITA("grads", "grads");
    NECESSITA("chromium", "chromium");
    std::string arrel = directoritemporal(), errors;
    const std::string estrany = "a \"<b>&#1?%25 '\xc3\xa9";
    std::string run = arrel + "/" + estrany;
    ASSERT_EQ(std::rename(executaambrun("").c_str(), run.c_str()), 0);
    escriurefitxer(run + "/morvask.nc", "CDF");
    // The tool's folder, in which the user keeps a file of a name that
    // reads as a script, and a run whose NetCDF file is a link to it.
    std::string altra = executaambrun(""), script = "javascript:document.body.setAttribute('data-pwned','1')";
    ASSERT_EQ(executar(altra, PLOT, "", nullptr, &errors), 0) << errors;
    escriurefitxer(altra + "/plots/latlon/" + script, "CDF");
    ASSERT_EQ(symlink(("plots/latlon/" + script).c_str(), (altra + "/morvask.nc").c_str()), 0);
    struct {
        std::string on, arguments, pagina, nc, titol;
    } casos[] = {
        {arrel, "--dir " + cita(estrany) + " --out o", arrel + "/o", run + "/morvask.nc", "morvask run: " + run},
        {altra, "", altra + "/plots/latlon", altra + "/plots/latlon/" + script, "morvask run: " + altra},
    };
    for (auto& c : casos) {
        ASSERT_EQ(executar(c.on, PLOT + " " + c.arguments, "", nullptr, &errors), 0) << errors;
        const char* prova =
            "const a = [...document.links].find((l) => l.textContent === 'NetCDF file');"
            " document.body.setAttribute('data-prova', [a.protocol, decodeURIComponent(a.pathname), document.title,"
            " document.body.getAttribute('data-pwned')].join('|'));";
        EXPECT_EQ(provapagina(c.pagina, "index.html", prova), atribut("file:|" + c.nc + "|" + c.titol + "|"))
            << c.arguments;
    }
}

}  // namespace
