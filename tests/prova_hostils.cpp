// The program run as a hostile user would run it: links between its files,
// FIFOs, closed standard descriptors, a second run, a full or read-only
// disk, files changed while it waits, signals at known points. Each case
// checks the exit status, the message, and every file of the directory
// before and after, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <pty.h>
#include <thread>

#include "ajuda.h"

using namespace morvask::proves;

namespace {

const std::string TIPIC = "1\n10\n1\ns\nn\n";
const std::string ANTERIOR = "dades d'una execucio anterior\n";

// What a directory holds: each name with its kind and, for a regular file,
// its bytes, for a link, its target.
typedef std::map<std::string, std::string> Foto;

Foto fotografiar(const std::string& dir) {
    Foto f;
    for (const char* nom : {"morvask.txt", "morvask.ctl", "morvask.dat", "morvask.run", "morvask.run.tmp", "ple"}) {
        std::string cami = dir + "/" + nom;
        struct stat st;
        if (lstat(cami.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            char desti[512];
            ssize_t n = readlink(cami.c_str(), desti, sizeof desti);
            f[nom] = "link " + std::string(desti, n > 0 ? static_cast<size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            f[nom] = "file " + llegirfitxer(cami);
        } else {
            f[nom] = "other";
        }
    }
    // Temporary files left behind would show here.
    std::string ordre = "ls -A '" + dir +
                        "' | grep -v -x -e morvask.txt -e morvask.ctl -e morvask.dat "
                        "-e morvask.run -e .entrada -e .sortida -e .errors -e ctl2 -e ple";
    FILE* p = popen(ordre.c_str(), "r");
    std::string resta;
    char b[256];
    while (p && std::fgets(b, sizeof b, p)) resta += b;
    if (p) pclose(p);
    if (!resta.empty()) f["(others)"] = resta;
    return f;
}

// A directory as a user leaves it between two runs: the input, the
// descriptor template, and the results of an earlier run.
std::string directori(const std::string& txt) {
    std::string dir = preparar(txt.c_str(), exemple("morvask.ctl").c_str());
    escriurefitxer(dir + "/morvask.dat", ANTERIOR);
    escriurefitxer(dir + "/morvask.run", "final = complet\n");
    return dir;
}

void enllacar(const std::string& dir, const char* desti, const char* nom, bool simbolic) {
    std::string n = dir + "/" + nom;
    unlink(n.c_str());
    int r = simbolic ? symlink(desti, n.c_str()) : link((dir + "/" + desti).c_str(), n.c_str());
    ASSERT_EQ(r, 0) << nom;
}

// The program started in `dir` with its standard input on a pipe, so that
// a test can act at a known point before it answers.
struct Fill {
    pid_t pid = -1;
    int entrada = -1;
    std::string dir;
};

Fill engegar(const std::string& dir, const std::string& abans = "") {
    int tub[2];
    if (pipe(tub) != 0) return {};
    Fill f;
    f.dir = dir;
    f.pid = fork();
    if (f.pid == 0) {
        dup2(tub[0], 0);
        close(tub[0]);
        close(tub[1]);
        if (chdir(dir.c_str()) != 0) _exit(99);
        std::string ordre = "exec " + abans + MORVASK_BIN + " >.sortida 2>.errors";
        execl("/bin/sh", "sh", "-c", ordre.c_str(), static_cast<char*>(nullptr));
        _exit(99);
    }
    close(tub[0]);
    f.entrada = tub[1];
    return f;
}

bool mostra(const Fill& f, const std::string& text) {
    return esperar([&] { return llegirfitxer(f.dir + "/.sortida").find(text) != std::string::npos; });
}

int acabar(Fill& f, const std::string& respostes, std::string* errors) {
    if (!respostes.empty() && write(f.entrada, respostes.data(), respostes.size()) < 0) return -2;
    close(f.entrada);
    int st;
    waitpid(f.pid, &st, 0);
    if (errors) *errors = llegirfitxer(f.dir + "/.errors");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string clau(const std::string& resum, const std::string& nom) {
    size_t p = resum.find("\n" + nom + " = ");
    if (p == std::string::npos) return "?";
    p += nom.size() + 4;
    return resum.substr(p, resum.find('\n', p) - p);
}

// A run whose answers and messages live outside its directory, which may
// be full or read-only; `abans` goes before the program on its command
// line. Returns the exit status.
int executarfora(const std::string& dir, const std::string& respostes, std::string* errors,
                 const std::string& abans = "") {
    std::string fora = directoritemporal();
    escriurefitxer(fora + "/respostes", respostes);
    std::string ordre =
        "cd '" + dir + "' && " + abans + MORVASK_BIN + " <'" + fora + "/respostes' >/dev/null 2>'" + fora + "/errors'";
    int st = std::system(ordre.c_str());
    *errors = llegirfitxer(fora + "/errors");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// What a run stopped by a signal left in `dir`: whole records only, as
// many as the message in `errors` and morvask.run say, and no other file.
// Returns the number of records.
size_t aturada(const std::string& dir, const std::string& errors, size_t registre) {
    const std::string dades = llegirfitxer(dir + "/morvask.dat");
    EXPECT_EQ(dades.size() % registre, 0u) << dades.size();
    const size_t n = dades.size() / registre;
    EXPECT_NE(errors.find("morvask.dat te " + std::to_string(n) +
                          (n == 1 ? " nivell de temps sencer" : " nivells de temps sencers")),
              std::string::npos)
        << errors;
    const std::string resum = llegirfitxer(dir + "/morvask.run");
    EXPECT_EQ(clau(resum, "final"), "interromput");
    EXPECT_EQ(clau(resum, "registres"), std::to_string(n));
    EXPECT_EQ(fotografiar(dir).count("(others)"), 0u);
    return n;
}

// Mounts a small file system for a test of a full or read-only disk; ""
// when this process may not mount one.
std::string muntar(const std::string& opcions) {
    if (geteuid() != 0) return "";
    std::string dir = directoritemporal();
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, opcions.c_str()) != 0) return "";
    return dir;
}

// CI runs the tests as root: there a disk that could not be mounted fails
// the test; elsewhere, without root, the test is skipped.
#define MUNTAT(dir)                                                                     \
    do {                                                                                \
        if ((dir).empty()) {                                                            \
            if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")          \
                FAIL() << "no small file system could be mounted, and CI runs as root"; \
            GTEST_SKIP() << "mounting a small file system needs root";                  \
        }                                                                               \
    } while (0)

// Fills the disk at `dir` with the file `dir`/ple until `pagines` of its
// pages are free; returns the size of a page.
size_t omplir(const std::string& dir, size_t pagines) {
    struct statvfs v;
    if (statvfs(dir.c_str(), &v) != 0 || v.f_bavail < pagines) {
        ADD_FAILURE() << "the disk at " << dir << " has fewer than " << pagines << " pages free";
        return 1;
    }
    escriurefitxer(dir + "/ple", std::string((v.f_bavail - pagines) * v.f_bsize, 'x'));
    EXPECT_EQ(statvfs(dir.c_str(), &v), 0);
    EXPECT_EQ(v.f_bavail, pagines);
    return v.f_bsize;
}

}  // namespace

TEST(Hostils, UnaExecucioQueNoComencaNoCanviaRes) {
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    struct Cas {
        const char* nom;
        std::function<void(const std::string&)> fer;
        std::string respostes, ordre;  // ordre: the command, {P} for the program
        int estat;
        const char* missatge;
    } casos[] = {
        {"descriptor hard-linked to the input",
         [](const std::string& dir) { enllacar(dir, "morvask.txt", "morvask.ctl", false); }, TIPIC, "{P}", 1,
         "morvask.txt i morvask.ctl son el mateix fitxer"},
        {"descriptor linked to the input",
         [](const std::string& dir) { enllacar(dir, "morvask.txt", "morvask.ctl", true); }, TIPIC, "{P}", 1,
         "morvask.txt i morvask.ctl son el mateix fitxer"},
        {"data file linked to the input",
         [](const std::string& dir) { enllacar(dir, "morvask.txt", "morvask.dat", true); }, TIPIC, "{P}", 1,
         "morvask.dat i morvask.txt son el mateix fitxer"},
        {"data file hard-linked to the descriptor",
         [](const std::string& dir) { enllacar(dir, "morvask.ctl", "morvask.dat", false); }, TIPIC, "{P}", 1,
         "morvask.dat i morvask.ctl son el mateix fitxer"},
        {"a FIFO as the input",
         [](const std::string& dir) {
             unlink((dir + "/morvask.txt").c_str());
             mkfifo((dir + "/morvask.txt").c_str(), 0644);
         },
         TIPIC, "timeout 20 {P}", 1, "morvask.txt no es un fitxer normal"},
        {"a FIFO as the data file",
         [](const std::string& dir) {
             unlink((dir + "/morvask.dat").c_str());
             mkfifo((dir + "/morvask.dat").c_str(), 0644);
         },
         TIPIC, "timeout 20 {P}", 1, "no es pot crear el fitxer morvask.dat: no es un fitxer normal"},
        {"no descriptor", [](const std::string& dir) { unlink((dir + "/morvask.ctl").c_str()); }, TIPIC, "{P}", 1,
         "no es pot obrir el fitxer morvask.ctl per llegir-lo i escriure-hi: no existeix"},
        {"no input", [](const std::string& dir) { unlink((dir + "/morvask.txt").c_str()); }, TIPIC, "{P}", 1,
         "no es pot obrir el fitxer morvask.txt per llegir-lo: no existeix"},
        {"a row count of 3e9",
         [](const std::string& dir) { escriurefitxer(dir + "/morvask.txt", "14 -30 2.5 3e9 30 2.5 5000\n"); }, TIPIC,
         "{P}", 1, "la capcalera de morvask.txt dona 14 columnes i 3e9 files"},
        {"a height of nan",
         [&](const std::string& dir) { escriurefitxer(dir + "/morvask.txt", txt.substr(0, txt.size() - 5) + "nan\n"); },
         TIPIC, "{P}", 1, "el valor 174 de 174 de morvask.txt no es un nombre: \"nan\""},
        {"a hexadecimal step",
         [](const std::string& dir) { escriurefitxer(dir + "/morvask.txt", "2 0 0x1p4 2 0 1 1 2 3 4\n"); }, TIPIC,
         "{P}", 1, "el valor 3 de la capcalera de morvask.txt no es un nombre: \"0x1p4\""},
        {"a latitude step of 0",
         [](const std::string& dir) { escriurefitxer(dir + "/morvask.txt", "2 0 1 2 0 0 1 2 3 4\n"); }, TIPIC, "{P}", 1,
         "dona un pas de latitud de 0"},
        {"answers that run out", [](const std::string&) {}, "1\n10\n", "{P}", 1,
         "l'entrada s'ha acabat abans de respondre"},
        {"standard input closed", [](const std::string&) {}, TIPIC, "sh -c 'exec {P} <&-'", 1,
         "l'entrada s'ha acabat abans de respondre"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string dir = directori(txt);
        c.fer(dir);
        Foto abans = fotografiar(dir);
        std::string ordre = c.ordre, errors;
        ordre.replace(ordre.find("{P}"), 3, MORVASK_BIN);
        EXPECT_EQ(executar(dir, ordre, c.respostes, nullptr, &errors), c.estat);
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << errors;
        EXPECT_EQ(fotografiar(dir), abans);
    }
}

TEST(Hostils, UnaAltraExecucioAlMateixDirectori) {
    // A run in progress holds the lock: a second one, also one that could
    // not start anyway, leaves every file alone; the first then ends well.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    std::string dir = directori(txt);
    Fill primera = engegar(dir);
    ASSERT_TRUE(mostra(primera, "interval de temps"));
    Foto abans = fotografiar(dir);
    std::string errors;
    for (const std::string& respostes : {TIPIC, std::string("")}) {
        EXPECT_EQ(executar(dir, MORVASK_BIN, respostes, nullptr, &errors), 1);
        EXPECT_NE(errors.find("un altre morvask fa servir aquest directori"), std::string::npos) << errors;
        EXPECT_EQ(fotografiar(dir), abans);
    }
    EXPECT_EQ(acabar(primera, TIPIC, &errors), 0) << errors;
    std::string referencia = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), TIPIC).dades;
    EXPECT_EQ(llegirfitxer(dir + "/morvask.dat"), referencia);
}

TEST(Hostils, LEntradaEsLlegeixUnCop) {
    // The input cut to nothing while the dialogue waits: the forecast is the
    // one of the input as it was checked.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    std::string referencia = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), TIPIC).dades;
    std::string dir = directori(txt);
    Fill f = engegar(dir);
    ASSERT_TRUE(mostra(f, "interval de temps"));
    escriurefitxer(dir + "/morvask.txt", "");
    std::string errors;
    EXPECT_EQ(acabar(f, TIPIC, &errors), 0) << errors;
    EXPECT_EQ(llegirfitxer(dir + "/morvask.dat"), referencia);
}

TEST(Hostils, SortidaEstandard) {
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    std::string referencia = executaprograma(preparar(txt.c_str(), exemple("morvask.ctl").c_str()), TIPIC).dades;
    struct Cas {
        const char* nom;
        const char* ordre;
        int estat;
        const char* missatge;  // "": none
    } casos[] = {
        // Closed, it must not become the data file's descriptor.
        {"closed", "sh -c 'exec {P} >&-'", 0, ""},
        {"closed with standard error", "sh -c 'exec {P} >&- 2>&-'", 0, ""},
        {"on a full device", "sh -c 'exec {P} >/dev/full'", 1, "no s'ha pogut escriure a la sortida estandard"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.nom);
        std::string dir = directori(txt), ordre = c.ordre, errors;
        ordre.replace(ordre.find("{P}"), 3, MORVASK_BIN);
        EXPECT_EQ(executar(dir, ordre, TIPIC, nullptr, &errors), c.estat);
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << errors;
        if (*c.missatge == '\0') {
            EXPECT_EQ(errors, "");
        }
        EXPECT_EQ(llegirfitxer(dir + "/morvask.dat"), referencia);
    }
}

TEST(Hostils, DescriptorAmbAltresEnllacos) {
    // A rename would part the descriptor from its other names: it is
    // patched in place, and both names show the patch.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    std::string dir = directori(txt);
    ASSERT_EQ(link((dir + "/morvask.ctl").c_str(), (dir + "/ctl2").c_str()), 0);
    std::string errors;
    EXPECT_EQ(executar(dir, MORVASK_BIN, TIPIC, nullptr, &errors), 0) << errors;
    std::string fet = llegirfitxer(dir + "/morvask.ctl");
    EXPECT_NE(fet.find("XDEF    14 LINEAR -30.0 2.5\r\n"), std::string::npos);
    EXPECT_EQ(llegirfitxer(dir + "/ctl2"), fet);
    // A renamed descriptor keeps its mode.
    dir = directori(txt);
    ASSERT_EQ(chmod((dir + "/morvask.ctl").c_str(), 0640), 0);
    EXPECT_EQ(executar(dir, MORVASK_BIN, TIPIC, nullptr, &errors), 0) << errors;
    struct stat st;
    ASSERT_EQ(stat((dir + "/morvask.ctl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// morvask.run that cannot be replaced stops the run before anything
// changes; a file of the user's named like a temporary one is left alone.
TEST(Hostils, MorvaskRunQueNoEsPotEscriure) {
    struct {
        const char* ordre;
        int estat;
    } casos[] = {
        {"rm morvask.run && mkdir morvask.run", 1},
        {"echo meu > morvask.run.tmp", 0},
        {"mkdir morvask.run.tmp", 0},
    };
    for (auto& c : casos) {
        std::string dir = directori(entrada(12, 14, 30.0f, 2.5f)), errors;
        ASSERT_EQ(executar(dir, c.ordre, "", nullptr, nullptr), 0) << c.ordre;
        Foto abans = fotografiar(dir);
        EXPECT_EQ(executarfora(dir, TIPIC, &errors), c.estat) << c.ordre << errors;
        Foto despres = fotografiar(dir);
        if (c.estat == 1) {
            EXPECT_NE(errors.find("no s'ha pogut escriure el fitxer morvask.run: es un directori; no s'ha modificat "
                                  "cap fitxer"),
                      std::string::npos)
                << errors;
            EXPECT_EQ(despres, abans) << c.ordre;
        } else {
            EXPECT_EQ(despres["morvask.run.tmp"], abans["morvask.run.tmp"]) << c.ordre;
            EXPECT_EQ(clau(llegirfitxer(dir + "/morvask.run"), "final"), "complet") << c.ordre;
            EXPECT_EQ(despres["(others)"], abans["(others)"]);  // no temporary file left
        }
    }
}

// A signal ignored when the program starts stays ignored: under nohup a
// hang-up in the dialogue leaves the run to finish, and so does Ctrl-\ for
// a job that a shell without job control put in the background.
TEST(Hostils, UnSenyalIgnoratSEnsIgnora) {
    struct {
        const char* abans;
        int senyal;
    } casos[] = {{"nohup ", SIGHUP}, {"env --ignore-signal=QUIT ", SIGQUIT}};
    for (auto& c : casos) {
        SCOPED_TRACE(c.abans);
        std::string dir = directori(entrada(12, 14, 30.0f, 2.5f)), errors;
        Fill f = engegar(dir, c.abans);
        ASSERT_TRUE(mostra(f, "interval de temps"));
        kill(f.pid, c.senyal);
        EXPECT_EQ(acabar(f, TIPIC, &errors), 0) << errors;
        EXPECT_EQ(errors.find("aturat pel senyal"), std::string::npos) << errors;
        EXPECT_EQ(clau(llegirfitxer(dir + "/morvask.run"), "final"), "complet");
    }
}

// The analysis time beside the input is read as the run's own files are:
// a FIFO or a device there is passed over with the warning, not read.
TEST(Hostils, LHoraDeLAnalisiNoPenja) {
    for (const char* ordre : {"mkfifo morvask.inici", "ln -s /dev/zero morvask.inici"}) {
        std::string dir = directori(entrada(12, 14, 30.0f, 2.5f)), errors;
        ASSERT_EQ(executar(dir, ordre, "", nullptr, nullptr), 0);
        EXPECT_EQ(executarfora(dir, TIPIC, &errors), 0) << ordre << errors;
        EXPECT_NE(errors.find("morvask.inici no diu l'hora de l'analisi"), std::string::npos) << ordre << errors;
        EXPECT_EQ(clau(llegirfitxer(dir + "/morvask.run"), "final"), "complet") << ordre;
    }
}

TEST(Hostils, Senyals) {
    // A long run (a large grid, many levels) stopped once it has written a
    // few records; and a run stopped in its dialogue, before it started.
    // Every asynchronous signal whose default ends the process ends the run
    // so.
    const std::string txt = entrada(150, 150, 10.0f, 0.5f);
    const size_t registre = 150 * 150 * 4;
    struct Cas {
        int senyal;
        bool comencat;
        std::string nom;
    } casos[] = {
        {SIGTERM, true, "SIGTERM"},     {SIGINT, true, "SIGINT"},
        {SIGHUP, true, "SIGHUP"},       {SIGQUIT, true, "SIGQUIT"},
        {SIGUSR1, true, "SIGUSR1"},     {SIGUSR2, true, "SIGUSR2"},
        {SIGALRM, true, "SIGALRM"},     {SIGVTALRM, true, "SIGVTALRM"},
        {SIGPROF, true, "SIGPROF"},     {SIGXCPU, true, "SIGXCPU"},
        {SIGIO, true, "SIGIO"},         {SIGPWR, true, "SIGPWR"},
        {SIGRTMIN, true, "SIGRTMIN+0"}, {SIGRTMAX, true, "SIGRTMIN+" + std::to_string(SIGRTMAX - SIGRTMIN)},
        {SIGTERM, false, "SIGTERM"},    {SIGINT, false, "SIGINT"},
        {SIGQUIT, false, "SIGQUIT"},
    };
    for (const Cas& c : casos) {
        SCOPED_TRACE(c.nom + (c.comencat ? " in the run" : " in the dialogue"));
        std::string dir = directori(txt);
        Foto abans = fotografiar(dir);
        Fill f = engegar(dir);
        std::string errors;
        if (c.comencat) {
            const std::string respostes = "1\n150\ns\n1\ns\nn\n";
            ASSERT_EQ(write(f.entrada, respostes.data(), respostes.size()), static_cast<ssize_t>(respostes.size()));
            ASSERT_TRUE(esperar([&] {
                struct stat st;
                return stat((dir + "/morvask.dat").c_str(), &st) == 0 &&
                       static_cast<size_t>(st.st_size) >= 3 * registre;
            }));
        } else {
            ASSERT_TRUE(mostra(f, "interval de temps"));
        }
        kill(f.pid, c.senyal);
        EXPECT_EQ(acabar(f, "", &errors), 128 + c.senyal);
        EXPECT_NE(errors.find("morvask: aturat pel senyal " + std::to_string(c.senyal) + " (" + c.nom + ")"),
                  std::string::npos)
            << errors;
        if (!c.comencat) {
            EXPECT_NE(errors.find("abans de comencar; no s'ha modificat cap fitxer"), std::string::npos);
            EXPECT_EQ(fotografiar(dir), abans);
            continue;
        }
        EXPECT_GE(aturada(dir, errors, registre), 3u);
    }
}

TEST(Hostils, SenyalsAMoltsMomentsDUnaExecucioAmbFils) {
    // A threaded run stopped at many moments, in its solves and in its
    // record writes: wherever the signal lands, the data file holds whole
    // records only, and exactly as many as the message and morvask.run say
    // (the threads of the sweeps never take the signal themselves).
    const std::string txt = entrada(150, 150, 10.0f, 0.5f);
    const size_t registre = 150 * 150 * 4;
    // (The pool's threads hold back every signal that ends the run.)
    const int senyals[] = {SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN};
    for (int k = 0; k < 24; k++) {
        const int senyal = senyals[k % (sizeof senyals / sizeof *senyals)];
        SCOPED_TRACE("moment " + std::to_string(k) + ", " + strsignal(senyal));
        std::string dir = directori(txt);
        Fill f = engegar(dir, "env MORVASK_THREADS=4 ");
        const std::string respostes = "1\n150\ns\n1\ns\nn\n";
        ASSERT_EQ(write(f.entrada, respostes.data(), respostes.size()), static_cast<ssize_t>(respostes.size()));
        ASSERT_TRUE(esperar([&] {
            struct stat st;
            return stat((dir + "/morvask.dat").c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= registre;
        }));
        std::this_thread::sleep_for(std::chrono::microseconds(1700 * k));
        kill(f.pid, senyal);
        std::string errors;
        EXPECT_EQ(acabar(f, "", &errors), 128 + senyal);
        EXPECT_GE(aturada(dir, errors, registre), 1u);
    }
}

TEST(Hostils, FilsQueNoEsPodenComencar) {
    // Asked for 64 threads in 200 MB of address space, the system starts
    // only some (each stack takes 8 MB of it): the run goes on with those,
    // says so in morvask.run, and gives the same numbers.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const std::string txt = entrada(150, 150, 10.0f, 0.5f), respostes = "1\n3\n1\ns\nn\n";
    Execucio lliure = executaprograma(directori(txt), respostes);
    ASSERT_EQ(lliure.estat, 0) << lliure.errors;
    std::string dir = directori(txt);
    Execucio e = executaprograma(dir, respostes, "ulimit -v 200000; MORVASK_THREADS=64 ");
    EXPECT_EQ(e.estat, 0) << e.errors;
    EXPECT_EQ(e.dades, lliure.dades);
    EXPECT_EQ(e.sortida, lliure.sortida);
    const std::string resum = llegirfitxer(dir + "/morvask.run");
    if (clau(resum, "cami").compare(0, 3, "avx") == 0) {
        const int fils = std::stoi(clau(resum, "fils"));
        EXPECT_GT(fils, 1);
        EXPECT_LT(fils, 64);
    }
}

TEST(Hostils, MemoriaQueNoArriba) {
    // Too little address space for the run (ulimit -v), with few levels and
    // with a million, whose sweep counts take megabytes: the run says so
    // with status 1 and no file changed (it used to die of std::bad_alloc,
    // with many levels after it had replaced the descriptor). The limit
    // grows from one too small for the libraries to load until the run
    // starts (a long one is then stopped); some limit between must make
    // memory run out, on any machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limits";
#endif
    const std::string txt = exemple("morvask.txt");
    for (int nivells : {10, 1000000}) {
        SCOPED_TRACE(std::to_string(nivells) + " levels");
        const std::string respostes = "1\n" + std::to_string(nivells) + (nivells > 150 ? "\ns" : "") + "\n1\ns\nn\n";
        int sensememoria = 0;
        bool comencat = false;
        for (long kb = 2000; kb <= 64000 && !comencat; kb += 500) {
            SCOPED_TRACE("a limit of " + std::to_string(kb) + " KB");
            std::string dir = directori(txt);
            Foto abans = fotografiar(dir);
            Fill f = engegar(dir, "prlimit --as=" + std::to_string(kb * 1024) + " ");
            ASSERT_EQ(write(f.entrada, respostes.data(), respostes.size()), static_cast<ssize_t>(respostes.size()));
            close(f.entrada);
            int st = 0;
            bool acabat = false;
            ASSERT_TRUE(esperar([&] {
                if (waitpid(f.pid, &st, WNOHANG) == f.pid) return acabat = true;
                return clau(llegirfitxer(dir + "/morvask.run"), "final") == "encurs";
            }));
            const std::string errors = llegirfitxer(dir + "/.errors");
            if (!acabat) {
                kill(f.pid, SIGTERM);
                waitpid(f.pid, &st, 0);
            }
            if (errors.find("morvask: no hi ha prou memoria") != std::string::npos) {
                sensememoria++;
                EXPECT_TRUE(acabat && WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
                EXPECT_NE(
                    errors.find("morvask: no hi ha prou memoria per fer la previsio; no s'ha modificat cap fitxer"),
                    std::string::npos)
                    << errors;
                EXPECT_EQ(fotografiar(dir), abans);
            } else if (acabat && WIFEXITED(st) && WEXITSTATUS(st) == 127) {
                // (Too little for the program to load at all: the loader's status.)
                EXPECT_EQ(fotografiar(dir), abans);
            } else {
                comencat = true;
                EXPECT_TRUE(WIFEXITED(st)) << st << " " << errors;
                EXPECT_EQ(WEXITSTATUS(st), acabat ? 0 : 128 + SIGTERM) << errors;
            }
        }
        EXPECT_TRUE(comencat) << "no limit up to 64 MB let the run start";
        EXPECT_GT(sensememoria, 0) << "no limit made the run out of memory";
    }
}

TEST(Hostils, SortidaTancadaPelLector) {
    // A reader that goes away: the write to the pipe raises SIGPIPE, which
    // ends the run as any other signal does. (5000 levels report more than
    // a pipe holds, so the run always writes after the reader has gone.)
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    std::string dir = directori(txt), errors;
    std::string ordre = std::string("bash -c '") + MORVASK_BIN + " | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'";
    EXPECT_EQ(executar(dir, ordre, "1\n5000\ns\n1\ns\nn\n", nullptr, &errors), 128 + SIGPIPE);
    EXPECT_NE(errors.find("aturat pel senyal 13 (SIGPIPE)"), std::string::npos) << errors;
    // The reader may go before the run starts (the dialogue writes first),
    // and then nothing has changed; otherwise whole records stay.
    std::string dades = llegirfitxer(dir + "/morvask.dat");
    if (errors.find("abans de comencar") != std::string::npos) {
        EXPECT_EQ(dades, ANTERIOR);
    } else {
        EXPECT_EQ(dades.size() % (12 * 14 * 4), 0u);
    }
}

TEST(Hostils, DiscPleALaDarreraReescripturaDeLaRun) {
    // The disk holds the whole data file and nothing more: the final
    // morvask.run (over a page, 2199 sweep counts) finds room neither as a
    // new file nor in place. The run says so with status 1, and the
    // morvask.run of the run under way stays whole, not cut short.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    const size_t registre = 12 * 14 * 4, nivells = 2200;
    std::string dir = muntar("size=4m");
    MUNTAT(dir);
    escriurefitxer(dir + "/morvask.txt", txt);
    escriurefitxer(dir + "/morvask.ctl", ctl);
    // Free: the pages of every record and one for the morvask.run of the
    // run under way; a file takes the rest.
    struct statvfs v;
    ASSERT_EQ(statvfs(dir.c_str(), &v), 0);
    const size_t pagina = v.f_bsize, pagines = (nivells * registre + pagina - 1) / pagina + 1;
    ASSERT_GT(v.f_bavail, pagines);
    FILE* ple = std::fopen((dir + "/ple").c_str(), "wb");
    ASSERT_NE(ple, nullptr);
    const std::string resta((v.f_bavail - pagines) * pagina, 'x');
    ASSERT_EQ(std::fwrite(resta.data(), 1, resta.size(), ple), resta.size());
    ASSERT_EQ(std::fclose(ple), 0);
    std::string errors;
    EXPECT_EQ(executarfora(dir, "1\n" + std::to_string(nivells) + "\ns\n1\ns\nn\n", &errors), 1);
    EXPECT_EQ(llegirfitxer(dir + "/morvask.dat").size(), nivells * registre);
    EXPECT_NE(errors.find("no s'ha pogut escriure el fitxer morvask.run: el disc es ple"), std::string::npos) << errors;
    const std::string resum = llegirfitxer(dir + "/morvask.run");
    EXPECT_EQ(clau(resum, "final"), "encurs") << resum;
    EXPECT_EQ(resum.substr(resum.size() - 16), "\nfinal = encurs\n");
    EXPECT_EQ(fotografiar(dir).count("(others)"), 0u);
    umount(dir.c_str());
}

TEST(Hostils, DiscPleACadaRegistre) {
    // The disk fills at each point of the first records, a record of the
    // example (10804 bytes) being a whole number neither of pages nor of a
    // stream's buffer: as many whole records stay as fit, and nothing of
    // the one that failed, nor bytes of it that a buffer would write at the
    // exit, after the file was cut back.
    const std::string txt = exemple("morvask.txt"), ctl = exemple("morvask.ctl");
    const size_t registre = 73 * 37 * 4;
    for (size_t pagines = 1; pagines <= 14; pagines++) {
        SCOPED_TRACE(std::to_string(pagines) + " pages free");
        std::string dir = muntar("size=1m");
        MUNTAT(dir);
        escriurefitxer(dir + "/morvask.txt", txt);
        escriurefitxer(dir + "/morvask.ctl", ctl);
        // (A page that the run's own morvask.run takes over.)
        escriurefitxer(dir + "/morvask.run", "final = complet\n");
        const size_t n = pagines * omplir(dir, pagines) / registre;
        std::string errors;
        EXPECT_EQ(executarfora(dir, TIPIC, &errors), 1);
        EXPECT_EQ(llegirfitxer(dir + "/morvask.dat").size(), n * registre);
        EXPECT_NE(errors.find("no s'ha pogut escriure al fitxer morvask.dat: el disc es ple; hi queden " +
                              std::to_string(n) + " nivells de temps sencers"),
                  std::string::npos)
            << errors;
        const std::string resum = llegirfitxer(dir + "/morvask.run");
        EXPECT_EQ(clau(resum, "registres"), std::to_string(n));
        EXPECT_EQ(clau(resum, "final"), "error");
        umount(dir.c_str());
    }
}

TEST(Hostils, LimitDeMidaACadaRegistre) {
    // A limit on the size of a file (ulimit -f) met at the first byte, the
    // second, the middle and the last of each record: the write fails as on
    // a full disk, and no signal ends the run in the middle of a record.
    const std::string txt = exemple("morvask.txt"), ctl = exemple("morvask.ctl");
    const size_t registre = 73 * 37 * 4;
    for (size_t k = 0; k < 10; k++) {
        // (The first record's first bytes are below the size of morvask.run.)
        for (size_t dins : {size_t(0), size_t(1), registre / 2, registre - 1}) {
            if (k == 0 && dins < registre / 2) continue;
            const size_t limit = k * registre + dins;
            SCOPED_TRACE("a limit of " + std::to_string(limit) + " bytes");
            std::string dir = preparar(txt.c_str(), ctl.c_str()), errors;
            EXPECT_EQ(executarfora(dir, TIPIC, &errors, "prlimit --fsize=" + std::to_string(limit) + " "), 1);
            EXPECT_EQ(llegirfitxer(dir + "/morvask.dat").size(), k * registre);
            EXPECT_NE(errors.find("no s'ha pogut escriure al fitxer morvask.dat: el fitxer es massa gran; hi queden " +
                                  std::to_string(k) + " nivells de temps sencers"),
                      std::string::npos)
                << errors;
            const std::string resum = llegirfitxer(dir + "/morvask.run");
            EXPECT_EQ(clau(resum, "registres"), std::to_string(k));
            EXPECT_EQ(clau(resum, "final"), "error");
        }
    }
}

TEST(Hostils, DiscPleINomesDeLectura) {
    const std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    const size_t registre = 12 * 14 * 4;
    // The data file fills the disk: whole records stay, and the message
    // says how many.
    std::string dir = muntar("size=40k");
    MUNTAT(dir);
    escriurefitxer(dir + "/morvask.txt", txt);
    escriurefitxer(dir + "/morvask.ctl", ctl);
    std::string errors;
    EXPECT_EQ(executarfora(dir, "1\n100\n1\ns\nn\n", &errors), 1);
    std::string dades = llegirfitxer(dir + "/morvask.dat");
    EXPECT_EQ(dades.size() % registre, 0u);
    EXPECT_LT(dades.size(), 100 * registre);
    EXPECT_NE(errors.find("no s'ha pogut escriure al fitxer morvask.dat: el disc es ple; hi queden " +
                          std::to_string(dades.size() / registre) + " nivells de temps sencers"),
              std::string::npos)
        << errors;
    EXPECT_EQ(clau(llegirfitxer(dir + "/morvask.run"), "final"), "error");
    umount(dir.c_str());

    // No room for the patched descriptor: it stays as it was, with no
    // temporary file left, and nothing else changes.
    dir = muntar("size=16k");
    ASSERT_FALSE(dir.empty());
    escriurefitxer(dir + "/morvask.txt", txt);
    escriurefitxer(dir + "/morvask.ctl", ctl);
    escriurefitxer(dir + "/morvask.dat", ANTERIOR);
    FILE* ple = std::fopen((dir + "/ple").c_str(), "wb");
    ASSERT_NE(ple, nullptr);
    const std::string bloc(512, 'x');
    while (std::fwrite(bloc.data(), 1, bloc.size(), ple) == bloc.size() && std::fflush(ple) == 0) {
    }
    std::fclose(ple);
    Foto abans = fotografiar(dir);
    EXPECT_EQ(executarfora(dir, TIPIC, &errors), 1);
    EXPECT_NE(errors.find("no s'ha pogut escriure al fitxer morvask.ctl: el disc es ple; no s'ha modificat"),
              std::string::npos)
        << errors;
    EXPECT_EQ(fotografiar(dir), abans);
    umount(dir.c_str());

    // A read-only file system: the reason is named, and nothing changes.
    dir = muntar("size=64k");
    ASSERT_FALSE(dir.empty());
    escriurefitxer(dir + "/morvask.txt", txt);
    escriurefitxer(dir + "/morvask.ctl", ctl);
    ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    abans = fotografiar(dir);
    EXPECT_EQ(executarfora(dir, TIPIC, &errors), 1);
    EXPECT_NE(errors.find("no es pot crear el fitxer morvask.dat: el sistema de fitxers es nomes de lectura"),
              std::string::npos)
        << errors;
    EXPECT_EQ(fotografiar(dir), abans);
    umount(dir.c_str());
}

TEST(Hostils, TerminalDeLEsperaFinal) {
    // Ctrl-C at the final key wait puts the terminal back as it was; an
    // arrow key there leaves nothing of its sequence to the shell.
    const std::string txt = entrada(12, 14, 30.0f, 2.5f);
    for (bool senyal : {true, false}) {
        SCOPED_TRACE(senyal ? "SIGINT at the wait" : "an arrow key at the wait");
        std::string dir = directori(txt);
        int mestre;
        pid_t pid = forkpty(&mestre, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(99);
            execl(MORVASK_BIN, MORVASK_BIN, static_cast<char*>(nullptr));
            _exit(99);
        }
        int esclau = open(ptsname(mestre), O_RDWR | O_NOCTTY);
        ASSERT_GE(esclau, 0);
        termios inicial;
        ASSERT_EQ(tcgetattr(esclau, &inicial), 0);
        std::string vist;
        auto llegir = [&](const std::string& text) {
            return esperar([&] {
                char b[4096];
                fcntl(mestre, F_SETFL, O_NONBLOCK);
                ssize_t n = read(mestre, b, sizeof b);
                if (n > 0) vist.append(b, static_cast<size_t>(n));
                return vist.find(text) != std::string::npos;
            });
        };
        // One answer at a time: each question discards what was typed ahead.
        const char* dialeg[][2] = {{"enter - 15", "1\n"},
                                   {"calcular?", "3\n"},
                                   {"enter - 1x", "1\n"},
                                   {"hemisferi?", "s\n"},
                                   {"baixos?", "n\n"}};
        for (const auto& p : dialeg) {
            ASSERT_TRUE(llegir(p[0])) << vist;
            vist.clear();
            ASSERT_EQ(write(mestre, p[1], 2), 2);
        }
        ASSERT_TRUE(llegir("Prem una tecla")) << vist;
        // The wait has the terminal in raw mode once canonical input is off.
        ASSERT_TRUE(esperar([&] {
            termios ara;
            return tcgetattr(esclau, &ara) == 0 && !(ara.c_lflag & ICANON);
        }));
        if (senyal)
            kill(pid, SIGINT);
        else
            ASSERT_EQ(write(mestre, "\033[A", 3), 3);
        int st;
        waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), senyal ? 128 + SIGINT : 0);
        termios final;
        ASSERT_EQ(tcgetattr(esclau, &final), 0);
        EXPECT_EQ(final.c_lflag & (ICANON | ECHO), inicial.c_lflag & (ICANON | ECHO));
        // Whatever is left in the terminal's input would reach the shell.
        termios cru = final;
        cru.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        cru.c_cc[VMIN] = 0;
        cru.c_cc[VTIME] = 0;
        tcsetattr(esclau, TCSANOW, &cru);
        char b[16];
        EXPECT_LE(read(esclau, b, sizeof b), 0);
        close(esclau);
        close(mestre);
    }
}

namespace {

// Fills the disk at `dir` with files in `dir`/ple until no other can be
// made.
void esgotarinodes(const std::string& dir) {
    mkdir((dir + "/ple").c_str(), 0755);
    for (int k = 0;; k++) {
        int fd = open((dir + "/ple/" + std::to_string(k)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) break;
        close(fd);
    }
}

}  // namespace

TEST(Hostils, MorvaskRunSenseLloc) {
    const std::string txt = entrada(12, 14, 30.0f, 2.5f), ctl = exemple("morvask.ctl");
    // No inode left for morvask.run (the descriptor, hard-linked, is
    // patched in place and needs none): the run does not start, and
    // nothing changes.
    std::string dir = muntar("size=64k,nr_inodes=16");
    MUNTAT(dir);
    escriurefitxer(dir + "/morvask.txt", txt);
    escriurefitxer(dir + "/morvask.ctl", ctl);
    ASSERT_EQ(link((dir + "/morvask.ctl").c_str(), (dir + "/ctl2").c_str()), 0);
    escriurefitxer(dir + "/morvask.dat", ANTERIOR);
    esgotarinodes(dir);
    Foto abans = fotografiar(dir);
    std::string errors;
    EXPECT_EQ(executarfora(dir, TIPIC, &errors), 1);
    EXPECT_NE(errors.find("no s'ha pogut escriure el fitxer morvask.run: el disc es ple; no s'ha modificat cap fitxer"),
              std::string::npos)
        << errors;
    EXPECT_EQ(fotografiar(dir), abans);
    umount(dir.c_str());
}
