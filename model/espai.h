// The names that the model sees unqualified: its own, and those of base,
// the one layer below it.
#pragma once

namespace morvask::base {}

namespace morvask::model {
using namespace morvask::base;
}  // namespace morvask::model
