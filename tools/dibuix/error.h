// A fault that ends morvask-plot: what() is the message after
// "morvask-plot: ", on standard error, and the status is 1. It is the
// tools' one failure type, under the name morvask-plot's modules use.
#pragma once

#include "tools/comu/error.h"
#include "tools/espai.h"

namespace morvask::eines {

using Error = ErrorEina;

}  // namespace morvask::eines
