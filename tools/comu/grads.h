// GrADS run in batch from the tools: its scripts (found as the tools'
// shared files), several processes side by side, how far they have got on
// a terminal, and its own failure texts. GrADS's exit status says nothing
// about what happened, so the scripts print marker lines that the logs
// are read for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/comu/progres.h"
#include "tools/espai.h"

namespace morvask::eines {

// Copies the scripts `noms` (.gs, .gsf) into `dir`, where GrADS runs:
// it takes its arguments as words, so it works among plain names.
// Returns the first one not found or not copied, "" when all are there.
std::string copiascripts(const std::string& dir, const std::vector<std::string>& noms);

// One GrADS process in `dir` per command ("run SCRIPT ARGS"), at most
// `maxim` at once, each writing its log into dir/LOG; `tic` is called
// about ten times a second (it may throw, which ends them). With
// `progres`, the lines starting with `marca` in the logs are counted as
// the work done. Returns the logs' texts in the order of `logs`.
std::vector<std::string> executagrads(const std::string& dir, const std::vector<std::string>& ordres,
                                      const std::vector<std::string>& logs, int maxim, const std::function<void()>& tic,
                                      Progres* progres = nullptr, const std::string& marca = "");

// The lines of a log starting with `marca`.
std::vector<std::string> liniesamb(const std::string& log, const std::string& marca);

// GrADS's failure texts in a log: the lines holding `marcaerror` (what a
// script says it could not do) or GrADS's own "Error", at most `maxim`,
// each ending in a newline.
std::string errorsgrads(const std::string& log, const std::string& marcaerror, size_t maxim);

// The last `n` lines of a log, as tail gives them.
std::string cua(const std::string& log, size_t n);

}  // namespace morvask::eines
