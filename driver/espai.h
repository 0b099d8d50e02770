// The names that the driver sees unqualified: its own, and those of every
// layer below it (base, io and the model). A name that two of those layers
// define is then an ambiguity that the compiler names, not a silent choice.
#pragma once

namespace morvask::base {}
namespace morvask::io {}
namespace morvask::model {}

namespace morvask::driver {
using namespace morvask::base;
using namespace morvask::io;
using namespace morvask::model;
}  // namespace morvask::driver
