// The names that the data files' layer sees unqualified: its own, and
// those of base, the one layer below it.
#pragma once

namespace morvask::base {}

namespace morvask::io {
using namespace morvask::base;
}  // namespace morvask::io
