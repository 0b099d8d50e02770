// Files and folders of an experiment, and the companion programs it runs.
// Every helper throws std::runtime_error with the message for the user.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::experiment {

bool existeix(const std::string& cami);
bool esdirectori(const std::string& cami);

// The whole file: a regular file of at most 1 GiB, read without hanging
// on a FIFO.
std::string llegir(const std::string& cami);
// Writes `text` as the whole file.
void escriure(const std::string& cami, const std::string& text);
// Makes the folder unless it is there.
void creadirectori(const std::string& cami);
// Removes the folder and all it holds, if it is there.
void buidadirectori(const std::string& cami);

// The folder of `cami` ("." for a bare name), and `cami` from the current
// folder or from `base`.
std::string pare(const std::string& cami);
std::string absolut(const std::string& cami);
std::string relatiu(const std::string& base, const std::string& cami);

// `s` as a shell reads it back whole: between single quotes, each quote
// in it as '\''. Every path in a command the tool prints or writes.
std::string cometes(const std::string& s);

// This program's own path.
std::string jomateix();
bool executable(const std::string& cami);

// A companion program or script: beside this tool, then on PATH, then in
// the source tree this tool was built from; "" when there is none.
std::string troba(const std::string& nom);

// Whether a program of that name is on PATH.
bool enpath(const std::string& nom);

// The "key = value" lines of a file (membre.txt, morvask.inici), a key
// given twice with its last value; none when the file is missing.
std::map<std::string, std::string> claus(const std::string& cami);

// Whether the file starts as a NetCDF file does (from its first bytes).
bool esnetcdf(const std::string& cami);

// Record `r` of the data file at `cami`, read alone; empty when it does
// not hold it whole. And how many whole records it holds.
std::vector<double> registrede(const std::string& cami, int files, int cols, int r);
long registresde(const std::string& cami, int files, int cols);

}  // namespace morvask::experiment
