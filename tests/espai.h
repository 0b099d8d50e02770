// The names that the tests see: the shared helpers' own (morvask::proves),
// and through them those of every layer of the program. A test file opens
// them all with `using namespace morvask::proves;` at its top.
#pragma once

namespace morvask::base {}
namespace morvask::io {}
namespace morvask::model {}
namespace morvask::driver {}

namespace morvask::proves {
using namespace morvask::base;
using namespace morvask::io;
using namespace morvask::model;
using namespace morvask::driver;
}  // namespace morvask::proves
