// The names that the companion tools see unqualified: their own, and those
// of the layers they may use (cmake/capes.cmake), base, io and the driver,
// never the model's. A name that two of those layers define is then an
// ambiguity that the compiler names, not a silent choice.
#pragma once

namespace morvask::base {}
namespace morvask::io {}
namespace morvask::driver {}

namespace morvask::eines {
using namespace morvask::base;
using namespace morvask::io;
using namespace morvask::driver;
}  // namespace morvask::eines

namespace morvask::experiment {
using namespace morvask::base;
using namespace morvask::io;
using namespace morvask::driver;
}  // namespace morvask::experiment
