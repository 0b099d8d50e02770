/*
 * Sets up what the tests work on and collects what comes out. Tests of the model in memory share
 * the forecast P, which is cleared or loaded with the example before a solve is run on it and its
 * message captured. Tests of the built program work in temporary folders instead: input files are
 * written there, the program runs through the shell, and its output and data files are read back
 * as strings. Each new folder is noted in a list that endreca empties when the test ends.
 */
#include "ajuda.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "io/camp.h"
#include "model/derivades.h"

namespace morvask::proves {

// Allocated once and not deleted, so its destructor does not run when the test program exits.
Previsio& P = *new Previsio();

namespace {

std::vector<std::string>& fets() {
    static std::vector<std::string> d;
    return d;
}

}  // namespace

std::string directoritemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "morvask-prova-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so from here on plantilla is the path of
    // the folder.
    if (!mkdtemp(&plantilla[0])) throw std::runtime_error("mkdtemp");
    fets().push_back(plantilla);
    return plantilla;
}

void endreca(bool passat) {
    for (const std::string& cami : fets()) {
        // With an error code, remove_all reports a failure here instead of throwing, and the
        // remaining folders are still handled.
        std::error_code e;
        if (passat)
            std::filesystem::remove_all(cami, e);
        else
            std::printf("(the files of this test are kept in %s)\n", cami.c_str());
    }
    fets().clear();
}

// A file that cannot be opened gives an empty string, so a run that leaves no data file shows as
// empty dades.
std::string llegirfitxer(const std::string& cami) {
    std::ifstream f(cami, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void escriurefitxer(const std::string& cami, const std::string& contingut) {
    std::ofstream f(cami, std::ios::binary | std::ios::trunc);
    f << contingut;
}

// The sweeper is not reset: P.escombrador keeps its settings and state from one test to the next.
void reiniciar(int nfiles, int ncols) {
    P.malla = Malla();
    P.malla.files = nfiles;
    P.malla.cols = ncols;
    std::memset(P.geopot, 0, sizeof P.geopot);
    std::memset(P.X, 0, sizeof P.X);
    std::memset(&P.camps, 0, sizeof P.camps);
    P.planeta = Planeta();
    P.opcions = Opcions();
    P.comptador = 0;
    P.passos = 0;
    P.noconvergeix = false;
    P.residu = 0.0f;
}

Escombrador& escombradorprova() { return P.escombrador; }

std::string sortidasolucio(Solucio solucio, bool* convergeix, Escombrador& e) {
    char* text = nullptr;
    size_t mida = 0;
    FILE* out = open_memstream(&text, &mida);
    float residu = 0.0f;
    *convergeix = solucio(e, P.malla, Sistema{P.X, P.camps.forc, P.camps.resid}, P.comptador, residu);
    if (!*convergeix) informenoconvergeix(out, P.malla, residu);
    // Closing comes before reading: text and mida are sure to be up to date only after a flush or
    // close. The buffer then belongs to the caller, hence the free below.
    std::fclose(out);
    std::string s(text, mida);
    std::free(text);
    return s;
}

Analisi analisiexemple() {
    FILE* f = std::fopen(EXEMPLES_DIR "/morvask.txt", "r");
    if (!f) throw std::runtime_error("examples/morvask.txt");
    Analisi a;
    std::string missatge;
    const bool ok = llegiranalisi(f, a, missatge);
    std::fclose(f);
    if (!ok) throw std::runtime_error(missatge);
    return a;
}

void carregarexemple(const Opcions& o) {
    // Clears what an earlier test left in P; the 0 by 0 shape only stands until the example is
    // loaded.
    reiniciar(0, 0);
    carregar(P, analisiexemple(), o);
}

bool esperar(const std::function<bool()>& fet) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the clock, so it gets one last try after the final sleep even
    // if the 60 seconds have run out.
    while (!fet()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<float> floatsde(const std::string& bytes) {
    // Bytes beyond the last whole float are dropped: 10 bytes give 2 floats.
    std::vector<float> v(bytes.size() / 4);
    for (size_t k = 0; k < v.size(); k++) {
        unsigned char b[4];
        std::memcpy(b, bytes.data() + 4 * k, 4);
        // Built by shifts, so the host's byte order does not matter: 00 00 80 3f becomes
        // 0x3f800000, which is 1.0. The top byte is widened to unsigned first, as shifting it as
        // an int could reach the sign bit.
        uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        std::memcpy(&v[k], &u, 4);
    }
    return v;
}

int executar(const std::string& dir, const std::string& cmd, const std::string& entrada, std::string* sortida,
             std::string* errors) {
    escriurefitxer(dir + "/.entrada", entrada);
    std::string ordre = "cd '" + dir + "' && " + cmd + " <.entrada >.sortida 2>.errors";
    int r = std::system(ordre.c_str());
    if (sortida) *sortida = llegirfitxer(dir + "/.sortida");
    if (errors) *errors = llegirfitxer(dir + "/.errors");
    // The redirection files go once read, leaving in the folder only the test's own files and what
    // the command wrote.
    std::remove((dir + "/.entrada").c_str());
    std::remove((dir + "/.sortida").c_str());
    std::remove((dir + "/.errors").c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

Execucio executaprograma(const std::string& dir, const std::string& respostes, const std::string& abans) {
    Execucio e;
    // The prefix is joined as it stands, so it must end in a space, as in "timeout 5 ".
    e.estat = executar(dir, abans + MORVASK_BIN, respostes, &e.sortida, &e.errors);
    e.dades = llegirfitxer(dir + "/morvask.dat");
    e.descriptor = llegirfitxer(dir + "/morvask.ctl");
    return e;
}

std::string exemple(const char* nom) { return llegirfitxer(std::string(EXEMPLES_DIR) + "/" + nom); }

std::string preparar(const char* txt, const char* ctl) {
    std::string dir = directoritemporal();
    if (txt) escriurefitxer(dir + "/morvask.txt", txt);
    if (ctl) escriurefitxer(dir + "/morvask.ctl", ctl);
    return dir;
}

std::string entrada(int nfiles, int ncols, float lat1, float dlat, double amplitud) {
    std::ostringstream s;
    s << ncols << "\n-30\n2.5\n" << nfiles << "\n" << lat1 << "\n" << dlat << "\n";
    // Heights are whole metres falling by 8 a row. With the default amplitude of 60, the first is
    // 5592 + 27.48, written as 5619.
    for (int i = 1; i <= nfiles; i++)
        for (int j = 1; j <= ncols; j++)
            s << std::lround(5600 - 8.0 * i + amplitud * std::sin(0.5 * j) * std::cos(0.3 * i)) << "\n";
    return s.str();
}

}  // namespace morvask::proves
