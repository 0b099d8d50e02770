#include "driver/proces.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace morvask::driver {

namespace {

Interrupcio estat;

// The asynchronous signals whose default ends the process: each ends the
// run as SIGTERM does (on POSIX systems the real-time ones too, from
// SIGRTMIN to SIGRTMAX). Faults keep their default, and SIGXFSZ is ignored
// (instalarsenyals).
#ifndef _WIN32
const int SENYALS[] = {
    SIGINT,
    SIGTERM,
    SIGHUP,
    SIGPIPE,
    SIGQUIT,
    SIGUSR1,
    SIGUSR2,
    SIGALRM,
    SIGVTALRM,
    SIGPROF,
    SIGXCPU,
#if defined(__linux__)
    // (Elsewhere the default of some of these is to go on.)
    SIGIO,
    SIGPWR,
    SIGSTKFLT,
#endif
};
// SENYALS and the real-time signals, made by instalarsenyals.
sigset_t aturen;
int rtmin = 0, rtmax = -1;
termios terminal;
volatile sig_atomic_t cru = 0;
#else
const int SENYALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGBREAK
    SIGBREAK,  // Ctrl-Break
#endif
};
#endif

// Only async-signal-safe calls from here to the end of the handler, and
// nothing allocated. Each write says whether all of it was written.
bool escriure(int fd, const char* text, size_t n) {
    while (n > 0) {
#ifdef _WIN32
        int r = _write(fd, text, static_cast<unsigned>(n));
#else
        ssize_t r = write(fd, text, n);
#endif
        if (r <= 0) return false;
        text += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool escriure(int fd, const char* text) { return escriure(fd, text, std::strlen(text)); }

bool escriureenter(int fd, int v) {
    char xifres[16];
    int k = sizeof xifres;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do xifres[--k] = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0 && k > 1);
    if (v < 0) xifres[--k] = '-';
    return escriure(fd, xifres + k, sizeof xifres - k);
}

const char* nomsenyal(int n) {
    switch (n) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
#ifndef _WIN32
        case SIGHUP: return "SIGHUP";
        case SIGPIPE: return "SIGPIPE";
        case SIGQUIT: return "SIGQUIT";
        case SIGUSR1: return "SIGUSR1";
        case SIGUSR2: return "SIGUSR2";
        case SIGALRM: return "SIGALRM";
        case SIGVTALRM: return "SIGVTALRM";
        case SIGPROF: return "SIGPROF";
        case SIGXCPU: return "SIGXCPU";
#if defined(__linux__)
        case SIGIO: return "SIGIO";
        case SIGPWR: return "SIGPWR";
        case SIGSTKFLT: return "SIGSTKFLT";
#endif
#endif
#ifdef SIGBREAK
        case SIGBREAK: return "SIGBREAK";
#endif
        default: return "?";
    }
}

void escriurenomsenyal(int fd, int n) {
#ifndef _WIN32
    if (n >= rtmin && n <= rtmax) {
        escriure(fd, "SIGRTMIN+");
        escriureenter(fd, n - rtmin);
        return;
    }
#endif
    escriure(fd, nomsenyal(n));
}

// The temporary name of morvask.run for the handler, one that no file
// holds, taken before any signal can come (mkstemp is not for a handler).
char temporal[] = "morvask.run.XXXXXX";

}  // namespace

bool resumimmediat(Desenllac desenllac) {
    // (A fresh file: a file of the user's under that name is left alone.)
#ifdef _WIN32
    int fd = _open(temporal, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
#else
    int fd = open(temporal, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
#endif
    if (fd < 0) return false;
    bool ok = escriure(fd, estat.resum.data(), estat.resum.size()) && escriure(fd, "registres = ") &&
              escriureenter(fd, estat.registres) && escriure(fd, "\nescombrades =") &&
              escriure(fd, estat.escombrades.data(), estat.escombrades.size()) && escriure(fd, "\nfinal = ") &&
              escriure(fd, nomdesenllac(desenllac)) && escriure(fd, "\n");
#ifdef _WIN32
    ok = _close(fd) == 0 && ok;
    // (A file cut short by a full disk is not put in the place of a whole one.)
    ok = ok && MoveFileExA(temporal, "morvask.run", MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok) _unlink(temporal);
#else
    fsync(fd);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporal, "morvask.run") == 0;
    if (!ok) unlink(temporal);
#endif
    return ok;
}

namespace {

void atendre(int n) {
#ifndef _WIN32
    if (cru) tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
#endif
    escriure(2, "\nmorvask: aturat pel senyal ");
    escriureenter(2, n);
    escriure(2, " (");
    escriurenomsenyal(2, n);
    if (estat.fase == Fase::abans) {
        escriure(2, ") abans de comencar; no s'ha modificat cap fitxer\n");
    } else {
        escriure(2, estat.fase == Fase::encurs ? "); morvask.dat te " : ") amb la previsio acabada; morvask.dat te ");
        escriureenter(2, estat.registres);
        escriure(2, estat.registres == 1 ? " nivell de temps sencer\n" : " nivells de temps sencers\n");
        if (estat.fase == Fase::encurs) resumimmediat(Desenllac::interromput);
    }
    _exit(128 + n);
}

}  // namespace

Interrupcio& interrupcio() { return estat; }

void obrirestandard() {
#ifdef _WIN32
    for (int fd = 0; fd <= 2; fd++)
        if (_get_osfhandle(fd) == -1) _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    // The console text byte for byte as elsewhere: a line feed stays one.
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
#else
    // open() takes the lowest free descriptor: each closed one in turn.
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
#endif
}

void instalarsenyals() {
#ifdef _WIN32
    if (_mktemp_s(temporal, sizeof temporal) != 0) temporal[0] = '\0';
    for (int n : SENYALS) std::signal(n, atendre);
#else
    int fd = mkstemp(temporal);
    if (fd >= 0) {
        close(fd);
        unlink(temporal);
    }
    // A write past the limit on a file's size (ulimit -f) fails with EFBIG,
    // as one on a full disk does, instead of ending the run in the middle
    // of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    sigemptyset(&aturen);
    for (int n : SENYALS) sigaddset(&aturen, n);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    rtmin = SIGRTMIN;
    rtmax = SIGRTMAX;
    for (int n = rtmin; n <= rtmax; n++) sigaddset(&aturen, n);
#endif
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = atendre;
    a.sa_mask = aturen;
    // A signal ignored when the program started (nohup, a job in the
    // background) stays ignored.
    for (int n = 1; n < NSIG; n++) {
        if (sigismember(&aturen, n) != 1) continue;
        struct sigaction abans;
        if (sigaction(n, nullptr, &abans) == 0 && abans.sa_handler == SIG_IGN) continue;
        sigaction(n, &a, nullptr);
    }
#endif
}

void seccio(bool dins) {
#ifndef _WIN32
    sigprocmask(dins ? SIG_BLOCK : SIG_UNBLOCK, &aturen, nullptr);
#else
    (void)dins;
#endif
}

void terminalcru(const void* abans) {
#ifndef _WIN32
    if (abans) std::memcpy(&terminal, abans, sizeof terminal);
    cru = abans != nullptr;
#else
    (void)abans;
#endif
}

}  // namespace morvask::driver
