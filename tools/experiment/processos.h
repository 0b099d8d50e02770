// Programs started without a shell: the arguments go to the program as
// they are, so no name or path is ever quoted.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::experiment {

struct Ordre {
    std::vector<std::string> arguments;  // the program first: a path, or a name looked up on PATH
    std::string dir;                     // the folder it runs in; "" for this one
    std::string entrada = "/dev/null";   // its standard input
    std::string sortida = "/dev/null";   // its standard output and error, made anew
    std::vector<std::string> entorn;     // NAME=VALUE set for it on top of this environment
};

// Starts the program in a process group of its own, noted until it is
// waited for (tools/experiment/senyals.h); throws std::runtime_error when
// no process can be made, Aturada when a signal has come. A program that
// cannot be run, or a file it cannot open, ends the new process with
// status 127.
pid_t comenca(const Ordre& o);

// Waits for the process: its exit status, or 128 + the signal that ended
// it; throws when it is not a child of this one, Aturada when a signal
// comes meanwhile.
int espera(pid_t p);

// comenca, then espera.
int executa(const Ordre& o);

// The status of a process that wait() reported.
int codi(int estat);

// The cores that this process may run on (a job scheduler or taskset may
// give fewer than the machine has).
int nuclis();

}  // namespace morvask::experiment
