// The sweeper's settings from the environment: MORVASK_THREADS, the most
// threads a sweep may use (a whole number from 1); MORVASK_CORES, the cores
// that the default count may take (a whole number from 1; by default those
// the process may run on); and MORVASK_ISA, the path (avx512, avx2, doble
// or portable). Unset or empty, each takes its default; a value that cannot
// be taken is said on `avisos` and the default taken instead.
#pragma once

#include <cstdio>

#include "model/escombrada/rapida.h"
#include "driver/espai.h"

namespace morvask::driver {

Ajustos llegirajustos(const char* fils, const char* nuclis, const char* isa, FILE* avisos);

}  // namespace morvask::driver
