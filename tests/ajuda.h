// Helpers shared by the tests: temporary directories, whole-file reads and
// writes, and fields set up by hand.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/estat.h"
#include "model/precisio.h"

std::string directoritemporal();
std::string llegirfitxer(const std::string& cami);
void escriurefitxer(const std::string& cami, const std::string& contingut);

// Sets the global grid shape and clears every field.
void reiniciar(int files, int cols);

// Little-endian floats of a data file.
std::vector<float> floatsde(const std::string& bytes);

// Runs `cmd` through the shell, feeding `entrada` on its standard input;
// returns the exit status and puts standard output and error in the two
// strings.
int executar(const std::string& dir, const std::string& cmd, const std::string& entrada,
             std::string* sortida, std::string* errors);
