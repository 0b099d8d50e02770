// The version of the program and its tools, the one in CMakeLists.txt's
// project(): every command's --version and the page's footer say it.
#pragma once

namespace morvask::base {

// "1.0.0".
const char* versio();

// Prints "NOM VERSION" on standard output, one line, for a command's
// --version; returns its exit status (1 when the line could not be written).
int escriureversio(const char* nom);

}  // namespace morvask::base
