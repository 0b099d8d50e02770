#include "tools/exportacio/temporal.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/fitxers.h"
#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

// What the signal handler reads, and all it may read: the temporary
// file's name copied where no allocation moves it, and whether there is
// one to remove. The only state of the tool at namespace scope, since a
// handler reaches nothing else.
char temporalsenyal[4096];
volatile sig_atomic_t ambtemporal = 0;

extern "C" void atendre(int senyal) {
    if (ambtemporal) unlink(temporalsenyal);
    signal(senyal, SIG_DFL);
    raise(senyal);
}

const int SENYALS[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,
                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// The terminating signals held back while the temporary file is made and
// its name handed to the handler: one that came in between would end the
// tool with the file left behind. It arrives, and is handled, once they
// are let through again.
class Retinguts {
  public:
    Retinguts() {
        sigset_t s;
        sigemptyset(&s);
        for (int n : SENYALS) sigaddset(&s, n);
        sigprocmask(SIG_BLOCK, &s, &abans_);
    }
    ~Retinguts() { sigprocmask(SIG_SETMASK, &abans_, nullptr); }
    Retinguts(const Retinguts&) = delete;
    Retinguts& operator=(const Retinguts&) = delete;

  private:
    sigset_t abans_;
};

// From now on, a terminating signal removes the temporary file `cami`;
// a name too long for the handler's copy is left to the failure path.
void vigilar(const std::string& cami) {
    ambtemporal = 0;
    if (cami.size() >= sizeof temporalsenyal) return;
    std::memcpy(temporalsenyal, cami.c_str(), cami.size() + 1);
    ambtemporal = 1;
    for (int s : SENYALS) {
        struct sigaction abans;
        if (sigaction(s, nullptr, &abans) != 0 || abans.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = atendre;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, nullptr);
    }
}

}  // namespace

Temporal::Temporal(const std::string& sortida) {
    Retinguts retinguts;
    if (!creartemporal(sortida.c_str(), cami_)) {
        int e = errno;
        throw ErrorEina("cannot create " + sortida + ": " + motiulectura(e, ""));
    }
    vigilar(cami_);
}

Temporal::~Temporal() {
    ambtemporal = 0;
    if (viu_) std::remove(cami_.c_str());
}

int Temporal::acabar() {
    const bool acabat = acabartemporal(cami_);
    const int e = errno;
    ambtemporal = 0;
    viu_ = false;  // renamed, or removed
    return acabat ? 0 : e;
}

}  // namespace morvask::eines
