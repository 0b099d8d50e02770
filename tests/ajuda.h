// Helpers shared by the tests: temporary directories, whole-file reads and
// writes, and fields set up by hand.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/precisio.h"
#include "driver/biblioteca.h"
#include "driver/pas.h"
#include "model/pas.h"
#include "model/previsio.h"
#include "tests/espai.h"

namespace morvask::proves {

// The forecast that most tests set up by hand or from the example: one
// for the whole test program (a test that needs another makes its own).
extern Previsio& P;

// A new folder under TMPDIR (or the system's temporary folder), removed
// when the test that made it passes and kept, with a note of where it is,
// when it fails.
std::string directoritemporal();
// Removes the current test's folders if it passed (main installs it for
// the end of every test).
void endreca(bool passat);
std::string llegirfitxer(const std::string& cami);
void escriurefitxer(const std::string& cami, const std::string& contingut);

// A sweeper with the default settings, for the tests that need no other
// (P's own).
Escombrador& escombradorprova();

// What a solve of P's fields prints, as a step prints it, and whether it
// converged.
std::string sortidasolucio(Solucio solucio, bool* convergeix, Escombrador& e = escombradorprova());

// The example analysis, read as the program reads it.
Analisi analisiexemple();

// Starts P on the example analysis as the program does: the grid, its
// spacing and the heights in geopot, with the settings `o`.
void carregarexemple(const Opcions& o = Opcions());

// Sets P's grid shape (spacing 0) and clears every field and setting.
void reiniciar(int files, int cols);

// Waits until `fet` holds (a safety limit, not a measurement: a hang fails
// the test instead of stopping the suite).
bool esperar(const std::function<bool()>& fet);

// Little-endian floats of a data file.
std::vector<float> floatsde(const std::string& bytes);

// Runs `cmd` through the shell, feeding `entrada` on its standard input;
// returns the exit status and puts standard output and error in the two
// strings.
int executar(const std::string& dir, const std::string& cmd, const std::string& entrada, std::string* sortida,
             std::string* errors);

// One run of the built program in `dir` with the answers piped in, and the
// files that it leaves.
struct Execucio {
    int estat;
    std::string sortida, errors, dades, descriptor;
};

// `abans` goes before the program on the command line (a wrapper such as
// timeout).
Execucio executaprograma(const std::string& dir, const std::string& respostes, const std::string& abans = "");

// A file of examples/.
std::string exemple(const char* nom);

// A directory holding the given morvask.txt and morvask.ctl (none when the
// text is null).
std::string preparar(const char* txt, const char* ctl);

// A grid of `files` x `cols` heights: the header, then a smooth field with
// a wave of the given amplitude.
std::string entrada(int files, int cols, float lat1, float dlat, double amplitud = 60);

}  // namespace morvask::proves
