// diagnostics.csv: one row per time level, and its writing into the run's
// folder.
#pragma once

#include <string>
#include <vector>

#include "tools/diagnosi/run.h"
#include "tools/espai.h"

namespace morvask::eines {

// The header line, without its line end.
extern const char* const CAPCALERACSV;

// A number of a field: printf's `format`, or nothing when not finite.
std::string camp(double x, const char* format);

// The date of level `k` (from 0) as YYYY-MM-DDTHH:MMZ; "" without a start.
std::string data(const Nivells& r, size_t k);

// The whole file.
std::string textcsv(const Nivells& r, const std::vector<Diagnosi>& d);

// Writes `text` as DIR/diagnostics.csv through a new file renamed over it.
// Throws ErrorEina, leaving the folder as it was, when it cannot, or when
// that name leads to one of the run's own files.
void escriurecsv(const std::string& dir, const std::string& text);

// Reads the run in `dir` and writes its diagnostics.csv; returns the
// diagnostics. Throws ErrorEina.
std::vector<Diagnosi> diagnosticarun(const std::string& dir, std::vector<std::string>* avisos = nullptr);

}  // namespace morvask::eines
