/*
 * Starts the built tools and external programs in scratch directories and reduces what they leave
 * behind, such as files, printed lines or a page's DOM, to strings, maps and vectors that a test
 * can compare directly. A run is built up on disk: input and descriptor first, then the program,
 * then whatever reads or replaces its outputs, so the order of those calls matters. The helpers
 * share no state in memory; the directory path is what links them. Some report trouble inside the
 * returned value, so that it shows up in the test's own comparison.
 */
#include "eines/eines.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ajuda.h"

namespace morvask::proves {

bool disponible(const std::string& ordre) {
    if (ordre.empty()) return false;
    // The quotes keep a name such as "morvask-import (not built)" one word; bare, its parentheses
    // would be shell syntax. No such command exists, so the answer is false.
    std::string o = "command -v '" + ordre + "' >/dev/null 2>&1";
    return std::system(o.c_str()) == 0;
}

DiscPetit::DiscPetit(const std::string& opcions) {
    if (geteuid() != 0) return;
    std::string d = directoritemporal();
    // dir is set only once the mount has succeeded, so a non-empty dir means there is something to
    // unmount; the destructor and MUNTAT both rely on that.
    if (mount("tmpfs", d.c_str(), "tmpfs", 0, opcions.c_str()) == 0) dir = d;
}

DiscPetit::~DiscPetit() {
    if (!dir.empty()) umount(dir.c_str());
}

// Writes blocks until the disk refuses one, then cuts the file back by `lliure`. An ASSERT that
// fails here returns only from this function, so the calling test goes on unless it checks for it.
void omplir(const std::string& dir, size_t lliure) {
    std::string cami = dir + "/ple";
    FILE* f = std::fopen(cami.c_str(), "wb");
    ASSERT_NE(f, nullptr) << cami;
    const std::string bloc(4096, 'x');
    // The flush after each block sends it to the file system at once; without it, fwrite could
    // succeed into the buffer and hide that the disk is full.
    while (std::fwrite(bloc.data(), 1, bloc.size(), f) == bloc.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    std::error_code e;
    // `lliure` must not exceed the size of the file, because the subtraction is unsigned. A file
    // of 65536 bytes with `lliure` 4096 is cut to 61440.
    std::filesystem::resize_file(cami, std::filesystem::file_size(cami) - lliure, e);
    ASSERT_FALSE(e) << e.message();
}

Arbre fotografiar(const std::string& dir) {
    namespace fs = std::filesystem;
    Arbre a;
    std::error_code e;
    for (fs::recursive_directory_iterator it(dir, e), fi; !e && it != fi; it.increment(e)) {
        // Keys keep their leading slash: with dir "/tmp/a", the path "/tmp/a/b/c" becomes "/b/c".
        std::string nom = it->path().string().substr(dir.size());
        // symlink_status does not follow links, so a link is recorded as one even when its target
        // is missing.
        fs::file_status st = it->symlink_status();
        if (fs::is_symlink(st))
            a[nom] = "link " + fs::read_symlink(it->path(), e).string();
        else if (fs::is_regular_file(st))
            a[nom] = "file " + llegirfitxer(it->path().string());
        else
            a[nom] = fs::is_directory(st) ? "folder" : "other";
    }
    // A walk that fails midway leaves this entry, so a partial snapshot does not pass for a
    // complete one. It cannot clash with a path, whose key begins with a slash.
    if (e) a["(error)"] = e.message();
    return a;
}

std::string textde(const AnalisiText& m) {
    std::ostringstream s;
    // Ten significant digits keep the decimals of a height: 5400.1234 would come out as 5400.12
    // with the stream's default of six.
    s.precision(10);
    s << m.cols << "\n" << m.lon0 << "\n" << m.dlon << "\n" << m.files << "\n" << m.lat0 << "\n" << m.dlat << "\n";
    for (double v : m.z) s << v << "\n";
    return s.str();
}

AnalisiText llegirmalla(const std::string& text) {
    std::istringstream s(text);
    AnalisiText m;
    double c, f;
    // The two counts are read as doubles so that "72.0" is consumed whole; read as an int, it
    // would leave ".0" behind to be taken for lon0.
    s >> c >> m.lon0 >> m.dlon >> f >> m.lat0 >> m.dlat;
    m.cols = static_cast<int>(c);
    m.files = static_cast<int>(f);
    double v;
    while (s >> v) m.z.push_back(v);
    return m;
}

std::vector<double> registreinicial(const AnalisiText& m) {
    std::vector<double> r(m.z);
    // Each value is compared with its predecessor as already corrected, so a spike several points
    // wide is flattened: 5400, 7000, 7100 becomes 5400 three times. Rows are not treated apart, so
    // the first point of one follows the last of the row before.
    for (size_t k = 1; k < r.size(); k++)
        if (r[k] - r[k - 1] > 1000) r[k] = r[k - 1];
    // Truncation comes last because the rise is judged on the fractions: 5400.1 to 6400.9 rises
    // 1000.8 and is replaced, while 5400 to 6400 would have been kept.
    for (double& v : r) v = std::trunc(v);
    return r;
}

int executamorvask(const std::string& dir, const std::string& respostes) {
    escriurefitxer(dir + "/morvask.ctl", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.ctl"));
    return executar(dir, MORVASK_BIN, respostes, nullptr, nullptr);
}

std::vector<std::string> sondagrads(const std::string& dir, const std::string& punts) {
    escriurefitxer(dir + "/sonda.gs", llegirfitxer(std::string(EINES_PROVES_DIR) + "/sonda.gs"));
    std::string sortida;
    // The x flag makes GrADS quit after the script instead of waiting at its prompt. Its exit
    // status is not used: a failed probe shows as missing SONDA lines.
    executar(dir, "grads -blxc \"run sonda.gs " + punts + "\"", "", &sortida, nullptr);
    std::vector<std::string> linies;
    std::istringstream s(sortida);
    std::string l;
    while (std::getline(s, l))
        if (l.rfind("SONDA ", 0) == 0) linies.push_back(l);
    return linies;
}

std::string executaambrun(const std::string& run) {
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    // The answers choose 30 minutes, 3 records, rotation 1x, one hemisphere and keeping the
    // filter. The program must run before morvask.run is replaced or removed below, or it could
    // write its own over the test's.
    executamorvask(dir, "2\n3\n1\ns\nn\n");
    // An empty text stands for a run of a version that wrote no morvask.run.
    if (run.empty())
        std::remove((dir + "/morvask.run").c_str());
    else
        escriurefitxer(dir + "/morvask.run", run);
    return dir;
}

namespace {

// `text` with `que` replaced by `per` (the first time).
std::string substituit(std::string text, const std::string& que, const std::string& per) {
    size_t p = text.find(que);
    if (p != std::string::npos) text.replace(p, que.size(), per);
    return text;
}

}  // namespace

// The cases fix which source wins. For the start, --start beats inici, which beats the
// descriptor's 12Z12mar2001; for the step, dtmin in morvask.run beats --dt. Each case expects
// three times because morvask.dat holds 3 records, even where morvask.run counts 0.
std::vector<CasTemps> casostemps() {
    auto run = [](const std::string& dt, const std::string& mes) {
        return "# morvask: settings and outcome of this run\ndtmin = " + dt +
               "\nnintervals = 3\nnf = 1\nbihemis = 0\nfiltrar = 1\ncanvisigne = 0\nequador = 0\ncols = 73\n"
               "lon1 = -90\ndlon = 2.5\nfiles = 37\nlat1 = 0\ndlat = 2.5\n" +
               mes;
    };
    const std::string complet = "registres = 3\nescombrades = 812 790 770\nfinal = complet\n";
    return {
        // An older run: the flag and the descriptor's own start.
        {"", "--dt 30", "TDEF 3 LINEAR 12Z12mar2001 30mn", "minutes since 2001-03-12 12:00:00", {0, 30, 60}, {}},
        {"", "", "TDEF 3 LINEAR 12Z12mar2001 15mn", "minutes since 2001-03-12 12:00:00", {0, 15, 30}, {}},
        {run("30", "inici = 2020-06-13T12:00Z\n" + complet),
         "",
         "TDEF 3 LINEAR 12:00Z13jun2020 30mn",
         "minutes since 2020-06-13 12:00:00",
         {0, 30, 60},
         {}},
        // The run knows its time step better than the one who types.
        {run("30", complet),
         "--dt 45",
         "TDEF 3 LINEAR 12Z12mar2001 30mn",
         "minutes since 2001-03-12 12:00:00",
         {0, 30, 60},
         {"--dt 45 disagrees with the time step of the run, 30 minutes (morvask.run); using 30"}},
        {run("30", "inici = 2020-06-13T12:00Z\n" + complet),
         "--start 1999-12-31T23:45Z",
         "TDEF 3 LINEAR 23:45Z31dec1999 30mn",
         "minutes since 1999-12-31 23:45:00",
         {0, 30, 60},
         {}},
        {run("30", "registres = 3\nfinal = noconvergeix\n"),
         "",
         "TDEF 3 LINEAR 12Z12mar2001 30mn",
         "minutes since 2001-03-12 12:00:00",
         {0, 30, 60},
         {"the run did not finish (final = noconvergeix)"}},
        // Written at the start and never again: the run was killed.
        {run("30", "registres = 0\nfinal = encurs\n"),
         "",
         "TDEF 3 LINEAR 12Z12mar2001 30mn",
         "minutes since 2001-03-12 12:00:00",
         {0, 30, 60},
         {"morvask.run counts 0 records, morvask.dat holds 3",
          "the run has not finished (final = encurs): still going, or stopped without a word"}},
        // A run file of another grid.
        {substituit(run("60", complet), "cols = 73", "cols = 72"),
         "",
         "TDEF 3 LINEAR 12Z12mar2001 60mn",
         "minutes since 2001-03-12 12:00:00",
         {0, 60, 120},
         {"morvask.run describes a grid of 37 x 72, morvask.ctl one of 37 x 73: are they of the same run?"}},
    };
}

// With no warnings the result is empty, so it can be compared with the whole error output of a
// quiet run.
std::string avisosde(const std::string& eina, const std::vector<std::string>& avisos) {
    std::string s;
    for (const std::string& a : avisos) s += eina + ": warning: " + a + "\n";
    return s;
}

std::string provapagina(const std::string& dir, const std::string& pagina, const std::string& script) {
    std::string text = llegirfitxer(dir + "/" + pagina);
    size_t fi = text.find("</body>");
    if (fi == std::string::npos) return "no </body> in " + pagina;
    // The 7 is the length of "</body>". Placed at the end of the body, the listener is registered
    // after those of the scripts above it, and so runs after them on load.
    text.replace(fi, 7, "<script>window.addEventListener('load', () => { " + script + " });</script></body>");
    escriurefitxer(dir + "/.prova.html", text);
    std::string dom;
    executar(dir,
             "chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=10000 --dump-dom file://" + dir +
                 "/.prova.html",
             "", &dom, nullptr);
    std::remove((dir + "/.prova.html").c_str());
    // The dumped DOM quotes attributes with double quotes and escapes any inside the value, so the
    // next quote ends it. The value comes back in HTML form, an & as &amp;. The 12 is the length
    // of the searched text.
    size_t p = dom.find("data-prova=\"");
    return p == std::string::npos ? "no check in: " + dom.substr(0, 300)
                                  : dom.substr(p + 12, dom.find('"', p + 12) - p - 12);
}

}  // namespace morvask::proves
