// The signals that end the tool, and the programs it has running when one
// comes. Every program the tool starts runs in a process group of its own
// and is noted here while it runs; a signal that would end the tool (each
// of them not ignored when it started, as nohup leaves SIGHUP) sends
// SIGTERM to those groups, which morvask takes as the end of a run that
// keeps its whole records. The tool goes on to the next point where it
// looks (a program started or ended, a file written), waits there for what
// it started, and leaves through its failure path, so that a folder being
// prepared is left as a refusal leaves it; main exits with 128 + the
// signal's number.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <stdexcept>

#include "tools/espai.h"

namespace morvask::experiment {

// The tool stopped by signal `senyal` (what() says which).
struct Aturada : std::runtime_error {
    explicit Aturada(int n);
    int senyal;
};

// Installs the handlers; once, at the start.
void instalasenyals();

// When a signal has come: ends every program still running, waits for
// each, and throws Aturada.
void comprovasenyal();

// The signals held back for as long as it lives: a program is started and
// noted, or forgotten, without a handler in between.
class Seccio {
  public:
    Seccio();
    ~Seccio();
    Seccio(const Seccio&) = delete;
    Seccio& operator=(const Seccio&) = delete;
    // The mask as it was before, for a new process to take back.
    const sigset_t& abans() const { return abans_; }

  private:
    sigset_t abans_;
};

// A program started (a group of its own) and one ended; inside a Seccio.
void afegeixfill(pid_t p);
void treufill(pid_t p);

// In a new process, before it runs its program: the signals as the tool
// found them, the handlers gone (and the mask of `s` back).
void restableixfill(const Seccio& s);

}  // namespace morvask::experiment
