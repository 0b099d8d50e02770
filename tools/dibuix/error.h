// A fault that ends morvask-plot: what() is the message after
// "morvask-plot: ", on standard error, and the status is 1.
#pragma once

#include <stdexcept>

#include "tools/espai.h"

namespace morvask::eines {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace morvask::eines
