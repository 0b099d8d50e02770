// The programs a tool runs: each in a process group of its own, so that
// ending it ends whatever it started in turn, and side by side, a bounded
// number at once.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

struct Programa {
    std::vector<std::string> arguments;  // the program first: a path, or a name looked up on PATH
    std::string dir;                     // the folder it runs in; "" for this one
    std::string entrada = "/dev/null";   // its standard input
    std::string sortida;                 // its standard output and error, made anew; "" for the tool's own
};

// The programs started through it, ended (SIGTERM, then SIGKILL after five
// seconds) and waited for when it goes while they still run: a tool that
// fails or is stopped leaves none of them behind.
class Processos {
  public:
    Processos() = default;
    Processos(const Processos&) = delete;
    Processos& operator=(const Processos&) = delete;
    ~Processos();
    // Starts it; -1 when no process can be made. One that cannot be run
    // ends with status 127.
    pid_t engega(const Programa& p);
    // Whether it has ended, its status (or 128 + the signal) in `estat`.
    bool acabat(pid_t p, int* estat);
    // Ends those still running and waits for them.
    void atura();

  private:
    std::vector<pid_t> vius_;
};

// Runs every program, at most `maxim` at once, in their order, calling
// `tic` about ten times a second while any runs (it may throw to stop
// them all) and `fi` with each one's number and status as it ends;
// returns each one's exit status.
std::vector<int> executatots(const std::vector<Programa>& ps, int maxim, const std::function<void()>& tic,
                             const std::function<void(size_t, int)>& fi = {});

// The processors that this process may run on, as nproc counts them.
int processadors();

// Whether `nom` is a program on PATH (as the shell's command -v finds it).
bool enpath(const std::string& nom);

}  // namespace morvask::eines
