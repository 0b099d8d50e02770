// The companion tools run as a hostile user would run them: paths that
// would become commands, reruns that are refused, folders that are not the
// tool's, two experiments at once, FIFOs and devices where files belong.
// Every refusal leaves every file as it was, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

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

// A command started in `dir` as a shell in the foreground starts it (no
// signal ignored), its standard output and error into .engegat and
// .engegat.errors there, for a test to signal.
pid_t engega(const std::string& dir, const std::string& ordre) {
    pid_t p = fork();
    if (p == 0) {
        if (chdir(dir.c_str()) != 0) _exit(99);
        for (int n = 1; n < NSIG; n++) signal(n, SIG_DFL);
        sigset_t cap;
        sigemptyset(&cap);
        sigprocmask(SIG_SETMASK, &cap, nullptr);
        execl("/bin/sh", "sh", "-c", ("exec " + ordre + " </dev/null >.engegat 2>.engegat.errors").c_str(),
              static_cast<char*>(nullptr));
        _exit(99);
    }
    return p;
}

// The status of a process started by engega, as a shell gives it (128 + n
// for signal n); -1, with the process killed, when it does not end.
int estatde(pid_t p) {
    int st = 0;
    if (!esperar([&] { return waitpid(p, &st, WNOHANG) == p; })) {
        kill(p, SIGKILL);
        waitpid(p, &st, 0);
        return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Whether the process runs (a zombie has ended).
bool viu(pid_t p) {
    std::string stat = llegirfitxer("/proc/" + std::to_string(p) + "/stat");
    size_t tanca = stat.rfind(')');
    return tanca != std::string::npos && tanca + 2 < stat.size() && stat[tanca + 2] != 'Z';
}

// A program that stands in for morvask (or another the tools run): it
// notes its pid in DIR/pids/NAME, NAME its folder's, and waits.
std::string impostor(const std::string& dir, const std::string& nom = "fals") {
    executar(dir, "mkdir -p pids", "", nullptr, nullptr);
    const std::string pids = "'" + dir + "/pids'";
    escriurefitxer(dir + "/" + nom, "#!/bin/sh\necho $$ > " + pids + "/.$$ && mv " + pids + "/.$$ " + pids +
                                        "/\"$(basename \"$PWD\")\"\nexec sleep 600\n");
    chmod((dir + "/" + nom).c_str(), 0755);
    return dir + "/" + nom;
}

// The pids noted by the impostors for these folder names, once
// all are there ({} when they are not).
std::vector<pid_t> pidsde(const std::string& dir, const std::vector<std::string>& noms) {
    std::vector<pid_t> p;
    bool tots = esperar([&] {
        for (const std::string& n : noms)
            if (llegirfitxer(dir + "/pids/" + n).empty()) return false;
        return true;
    });
    if (!tots) return p;
    for (const std::string& n : noms) p.push_back(std::atoi(llegirfitxer(dir + "/pids/" + n).c_str()));
    return p;
}

// Ends what a tool left behind, so that a failing test leaves nothing
// running either.
void mata(const std::vector<pid_t>& pids) {
    for (pid_t p : pids)
        if (viu(p)) kill(p, SIGKILL);
}

// Whether the experiment folder's lock is free.
bool lliure(const std::string& dir) {
    int fd = open((dir + "/.morvask-experiment").c_str(), O_RDONLY);
    bool r = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) close(fd);
    return r;
}

// The signals that end a process and only come from outside, with the
// names the tools give them.
struct Senyal {
    int n;
    std::string nom;
};
std::vector<Senyal> senyals() {
    return {{SIGHUP, "SIGHUP"},          {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"},
            {SIGALRM, "SIGALRM"},        {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
            {SIGVTALRM, "SIGVTALRM"},    {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}, {SIGPWR, "SIGPWR"},
            {SIGRTMIN + 1, "SIGRTMIN+1"}};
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
        std::string sortida;
        ASSERT_EQ(executar(dir, EINA + " e.txt --prepare -o " + cita, "", &sortida, &errors), 0) << nom << errors;
        std::string d = nom[0] == '-' ? "./" + nom : nom;
        if (nom[0] == '-') cita = "./" + cita;
        // Every path of the lines to paste, pasted, is the path.
        auto tros = [&](const std::string& davant, const std::string& despres) {
            size_t a = sortida.find(davant);
            if (a == std::string::npos) return std::string("(no '" + davant + "')");
            a += davant.size();
            // (")": the last on the line.)
            size_t b = despres == ")" ? sortida.rfind(')', sortida.find('\n', a)) : sortida.find(despres, a);
            return sortida.substr(a, b - a);
        };
        auto pegat = [&](const std::string& text) {
            std::string llegit;
            executar(dir, "printf %s " + text, "", &llegit, nullptr);
            return llegit;
        };
        EXPECT_EQ(pegat(tros("set up in ", "\n")), d + "/membres") << sortida;
        EXPECT_EQ(pegat(tros("parallel < ", "   (or:")), d + "/feines.txt") << sortida;
        EXPECT_EQ(pegat(tros("sbatch --wait ", ")")), d + "/feines.slurm") << sortida;
        EXPECT_EQ(pegat(tros("--collect ", "\n")), d) << sortida;
        std::string collect = "--collect " + tros("--collect ", "\n");
        EXPECT_EQ(executar(dir, "bash " + cita + "/feines.txt", "", nullptr, &errors), 0) << nom << errors;
        EXPECT_EQ(executar(dir, "SLURM_ARRAY_TASK_ID=2 bash " + cita + "/feines.slurm", "", nullptr, &errors), 0)
            << nom << errors;
        EXPECT_NE(llegirfitxer(dir + "/" + d + "/membres/b/membre.txt").find("estat = 0\n"), std::string::npos) << nom;
        ASSERT_EQ(executar(dir, EINA + " " + collect, "", &sortida, &errors), 0) << nom << errors;
        EXPECT_EQ(pegat(tros("scores in ", ", report ")), d + "/scores.csv") << sortida;
        EXPECT_EQ(pegat(tros(", report ", "\n")), d + "/informe/index.html") << sortida;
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
    for (const char* a : {"e.txt -o out", "e.txt -o out --prepare", "--collect out", "--member out/membres/a"}) {
        EXPECT_EQ(eina(dir, a, &errors), 1) << a;
        EXPECT_NE(errors.find("out is in use by another morvask-experiment"), std::string::npos) << a << errors;
        EXPECT_EQ(fotografiar(dir), abans) << a;
    }
    close(fd);
    EXPECT_EQ(eina(dir, "--collect out", &errors), 0) << errors;
}

// A signal that ends the tool ends the members it runs, with -j and as the
// member of a job file, waits for them, and gives 128 + its number; one
// that kills it outright (SIGKILL) ends them too.
TEST(HostilsEines, UnSenyalAturaElsMembres) {
    std::string dir = experiment(), errors;
    const std::string fals = impostor(dir);
    ASSERT_EQ(eina(dir, "e.txt --prepare -o p", &errors), 0) << errors;
    struct {
        std::string arguments, carpeta;
        std::vector<std::string> membres;
    } maneres[] = {
        {"e.txt -j 2 -o s", "s", {"a", "b"}},
        {"--member p/membres/a", "p", {"a"}},
    };
    for (auto& m : maneres)
        for (const Senyal& s : senyals()) {
            SCOPED_TRACE(m.arguments + ", " + s.nom);
            executar(dir, "rm -f pids/*", "", nullptr, nullptr);
            pid_t p = engega(dir, EINA + " " + m.arguments + " --morvask " + fals);
            std::vector<pid_t> membres = pidsde(dir, m.membres);
            ASSERT_EQ(membres.size(), m.membres.size());
            kill(p, s.n);
            EXPECT_EQ(estatde(p), 128 + s.n);
            EXPECT_NE(llegirfitxer(dir + "/.engegat.errors")
                          .find("morvask-experiment: stopped by signal " + std::to_string(s.n) + " (" + s.nom + ")"),
                      std::string::npos)
                << llegirfitxer(dir + "/.engegat.errors");
            for (pid_t q : membres) EXPECT_FALSE(viu(q)) << q;
            EXPECT_TRUE(lliure(dir + "/" + m.carpeta));
            mata(membres);
        }
    executar(dir, "rm -f pids/*", "", nullptr, nullptr);
    pid_t p = engega(dir, EINA + " e.txt -j 2 -o s --morvask " + fals);
    std::vector<pid_t> membres = pidsde(dir, {"a", "b"});
    ASSERT_EQ(membres.size(), 2u);
    kill(p, SIGKILL);
    EXPECT_EQ(estatde(p), 128 + SIGKILL);
    EXPECT_TRUE(esperar([&] { return !viu(membres[0]) && !viu(membres[1]); }));
    mata(membres);
}

// While members of a prepared folder run, it is theirs: the folder is not
// prepared again, run into or collected under them (each would take the
// place of what they write), and they share it with each other.
TEST(HostilsEines, NoEsPreparaSotaMembresQueCorren) {
    std::string dir = experiment(), errors;
    const std::string fals = impostor(dir);
    ASSERT_EQ(eina(dir, "e.txt --prepare -o p", &errors), 0) << errors;
    pid_t p = engega(dir, EINA + " --member p/membres/a --morvask " + fals);
    std::vector<pid_t> membres = pidsde(dir, {"a"});
    ASSERT_EQ(membres.size(), 1u);
    Arbre abans = fotografiar(dir);
    for (const char* a : {"e.txt --prepare -o p", "e.txt -o p", "--collect p"}) {
        EXPECT_EQ(eina(dir, a, &errors), 1) << a;
        EXPECT_NE(errors.find("members of p are still running (from its job file): wait for them"), std::string::npos)
            << a << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << a;
    }
    EXPECT_EQ(eina(dir, "--member p/membres/b", &errors), 0) << errors;
    kill(p, SIGTERM);
    EXPECT_EQ(estatde(p), 128 + SIGTERM);
    mata(membres);
    EXPECT_EQ(eina(dir, "e.txt --prepare -o p", &errors), 0) << errors;
    // A member's folder away from its experiment has no lock to share.
    ASSERT_EQ(executar(dir, "cp -r p/membres/a solt", "", nullptr, &errors), 0);
    EXPECT_EQ(eina(dir, "--member solt", &errors), 1);
    EXPECT_NE(errors.find("solt is not a member of an experiment's folder"), std::string::npos) << errors;
    EXPECT_FALSE(fotografiar(dir).count("/solt/membre.txt"));
}

// A collect stopped while it draws leaves no drawing program running and
// no scratch folder.
TEST(HostilsEines, UnaRecollidaAturadaNoDeixaRes) {
    std::string dir = experiment(), errors;
    ASSERT_EQ(eina(dir, "e.txt -o out", &errors), 0) << errors;
    executar(dir, "mkdir -p bin tmp", "", nullptr, nullptr);
    impostor(dir, "bin/grads");
    pid_t p = engega(dir, "env PATH=" + dir + "/bin:$PATH TMPDIR=" + dir + "/tmp " + EINA + " --collect out");
    // GrADS runs in a scratch folder, and notes its pid under that name.
    std::string nom;
    ASSERT_TRUE(esperar([&] {
        Arbre a = fotografiar(dir + "/pids");
        nom = a.empty() ? "" : a.rbegin()->first.substr(1);
        return !nom.empty() && nom[0] != '.';
    }));
    std::vector<pid_t> grads = pidsde(dir, {nom});
    ASSERT_EQ(grads.size(), 1u);
    kill(p, SIGTERM);
    EXPECT_EQ(estatde(p), 128 + SIGTERM);
    EXPECT_FALSE(viu(grads[0]));
    EXPECT_TRUE(fotografiar(dir + "/tmp").empty());
    mata(grads);
}

// Every process below `p`, now.
std::vector<pid_t> descendents(pid_t p) {
    std::map<pid_t, std::vector<pid_t>> fills;
    std::error_code e;
    for (std::filesystem::directory_iterator it("/proc", e), fi; !e && it != fi; it.increment(e)) {
        const pid_t q = std::atoi(it->path().filename().c_str());
        std::string stat = llegirfitxer(it->path().string() + "/stat");
        size_t tanca = stat.rfind(')');
        if (q > 0 && tanca != std::string::npos && tanca + 4 < stat.size())
            fills[std::atoi(stat.c_str() + tanca + 4)].push_back(q);
    }
    std::vector<pid_t> r;
    for (std::vector<pid_t> pendents = {p}; !pendents.empty();) {
        pid_t q = pendents.back();
        pendents.pop_back();
        for (pid_t f : fills[q]) {
            r.push_back(f);
            pendents.push_back(f);
        }
    }
    return r;
}

// morvask-load stopped by a signal stops its busy loops and the forecast
// it times, removes its work folder, and gives 128 + the signal's number.
TEST(HostilsEines, MorvaskLoadNoDeixaCarrega) {
    std::string dir = directoritemporal();
    const std::string fals = impostor(dir);
    executar(dir, "mkdir tmp", "", nullptr, nullptr);
    for (const Senyal& s : senyals()) {
        SCOPED_TRACE(s.nom);
        executar(dir, "rm -f pids/*", "", nullptr, nullptr);
        pid_t p = engega(
            dir, "env TMPDIR=" + dir + "/tmp " + MORVASK_LOAD_BIN + " --program " + fals + " --runs 1 --loads 2");
        // The forecast runs in a folder of the work folder, and notes its
        // pid under that folder's name once the loops are busy.
        std::string nom;
        ASSERT_TRUE(esperar([&] {
            Arbre a = fotografiar(dir + "/pids");
            nom = a.empty() ? "" : a.rbegin()->first.substr(1);
            return !nom.empty() && nom[0] != '.';
        }));
        std::vector<pid_t> fills = descendents(p);
        EXPECT_GE(fills.size(), 3u);  // two loops and the forecast
        kill(p, s.n);
        EXPECT_EQ(estatde(p), 128 + s.n);
        for (pid_t q : fills) EXPECT_FALSE(viu(q)) << q;
        EXPECT_TRUE(fotografiar(dir + "/tmp").empty());
        mata(fills);
    }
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
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(runs, "ulimit -v 1000000; timeout 60 " + TEMPS + " " + c.arguments, "", nullptr, &errors),
                  c.estat)
            << c.arguments;
        EXPECT_EQ(errors, c.errors) << c.arguments;
        EXPECT_EQ(foto(), abans) << c.arguments;
    }
}

// A bad command line of morvask-temps is refused before the run's files
// are read or written, every fault in its one form.
TEST(HostilsEines, MorvaskTempsRefusaLaLiniaSenseTocarRes) {
    std::string dir = directoritemporal(), errors;
    escriurefitxer(dir + "/morvask.txt", exemple("morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "2\n3\n1\ns\nn\n"), 0);
    const Arbre abans = fotografiar(dir);
    const std::string dt = "--dt needs a whole number of minutes from 1 to 2147483647, not ";
    struct {
        std::string arguments, errors;
    } casos[] = {
        {"", "morvask-temps: no run folder given (see --help)"},
        {". altra", "morvask-temps: a second run folder 'altra' (see --help)"},
        {". --colour", "morvask-temps: unknown option '--colour' (see --help)"},
        {"--as 'make plot' --colour .", "make plot: unknown option '--colour' (see --help)"},
        {". --dt", "morvask-temps: --dt needs a value (see --help)"},
        {"--dt 0 .", "morvask-temps: " + dt + "'0'"},
        {"--dt 99999999999999999999 .", "morvask-temps: " + dt + "'99999999999999999999'"},
        // Also where the number is not used: a line holds or is refused whole.
        {"--check . --dt 7.5 .", "morvask-temps: " + dt + "'7.5'"},
        {"--start 2020 .", "morvask-temps: --start needs YYYY-MM-DDTHH:MMZ, e.g. 2020-06-13T12:00Z, not '2020'"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, TEMPS + " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_EQ(errors, c.errors + "\n") << c.arguments;
        EXPECT_EQ(fotografiar(dir), abans) << c.arguments;
    }
}

// A signal that ends morvask-netcdf while it writes takes its temporary
// file with it: the earlier output stays as it was, nothing is left beside
// it, and the tool ends as the signal would end it. A run of 20000 records
// keeps it at work long enough for the signal to come while the temporary
// file exists, which the shell waits for.
TEST(HostilsEines, UnSenyalNoDeixaElFitxerTemporal) {
    NECESSITA_NETCDF();
    std::string dir = runambnetcdf(), errors, sortida;
    ASSERT_EQ(executar(dir, "(rm morvask.run && head -c 216080000 /dev/zero > morvask.dat)", "", nullptr, &errors), 0)
        << errors;
    const std::string abans = llegirfitxer(dir + "/z.nc");
    const std::string espera =
        " z.nc >/dev/null 2>&1 & p=$!; k=0; while ! ls z.nc.* >/dev/null 2>&1 && [ $k -lt 2000 ]; do sleep 0.01; "
        "k=$((k + 1)); done; kill -";
    // (A shell starts a background job with SIGINT and SIGQUIT ignored,
    // which the tool keeps so.)
    for (int senyal : {SIGTERM, SIGHUP, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(senyal);
        const std::string ordre =
            "(" + NETCDF + espera + std::to_string(senyal) + " $p; wait $p; echo estat=$?; ls -A)";
        ASSERT_EQ(executar(dir, ordre, "", &sortida, &errors), 0) << errors;
        EXPECT_NE(sortida.find("estat=" + std::to_string(128 + senyal) + "\n"), std::string::npos) << sortida;
        EXPECT_EQ(sortida.find("z.nc."), std::string::npos) << sortida;
        EXPECT_TRUE(llegirfitxer(dir + "/z.nc") == abans) << "the earlier output changed";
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
