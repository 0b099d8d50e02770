// A tool's failure. Its modules throw it wherever the work cannot go on,
// so that main alone says what went wrong, once, and ends with status 1;
// what was set up on the way (a temporary file, an open NetCDF file) is
// undone as the stack unwinds.
#pragma once

#include <stdexcept>

namespace morvask::eines {

// what() is the whole message, as the tool writes it after "TOOL: ".
struct ErrorEina : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace morvask::eines
