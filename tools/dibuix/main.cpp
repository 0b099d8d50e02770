// morvask-plot: one PNG map per time level of a morvask run, drawn by
// several GrADS processes side by side, an animated GIF and an MP4 where
// their programs are installed, and a page that shows them. It also
// writes morvask-temps.ctl, a descriptor whose time axis is the run's own.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/comu/esborrany.h"
#include "tools/comu/fisic.h"
#include "tools/comu/grads.h"
#include "tools/comu/processos.h"
#include "tools/dibuix/carpeta.h"
#include "tools/dibuix/dibuix.h"
#include "tools/dibuix/treball.h"

namespace fs = std::filesystem;

namespace morvask::eines {
namespace {

// The signal that came, which the tool leaves by once what it started has
// ended and its scratch files are gone.
volatile sig_atomic_t senyal = 0;

void rep(int n) { senyal = n; }

struct Aturada {
    int n;
};

void instalasenyals() {
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2}) {
        struct sigaction abans;
        // One ignored when the tool started (nohup) stays ignored.
        if (sigaction(s, nullptr, &abans) == 0 && abans.sa_handler == SIG_IGN) continue;
        struct sigaction a {};
        a.sa_handler = rep;
        sigemptyset(&a.sa_mask);
        sigaction(s, &a, nullptr);
    }
}

void comprova() {
    if (senyal) throw Aturada{senyal};
}

int plot(Treball& t, const char* programa) {
    const Opcions& o = t.o;
    bool donada = !o.out.empty();
    std::string out = donada ? o.out : o.dir + "/plots/" + o.proj;
    auto sortida = [&](const std::string& pr) {
        return pr == o.proj ? out : donada ? out + "/" + pr : o.dir + "/plots/" + pr;
    };
    // Every folder the maps may go to, before anything is written.
    comprovasortida(out);
    if (o.proj == "nps") comprovasortida(sortida("sps"));

    t.r = llegeixrun(o);
    if (o.nomesdescriptor) {
        std::printf("morvask-plot: %s/morvask-temps.ctl: %zu times from %s every %ld minutes\n", o.dir.c_str(), t.r.n,
                    t.r.tgrads.c_str(), t.r.dt);
        return 0;
    }
    t.tria = tria(o, t.r);
    t.triats = t.tria.registres;
    t.x = extensio(t.r);
    bool sud = std::strtod(t.x.latmin.c_str(), nullptr)<0, nord = std::strtod(t.x.latmax.c_str(), nullptr)> 0;
    // A polar map of the Northern Hemisphere also brings the Southern one
    // when the grid reaches south of the equator, into the folder beside it.
    std::vector<std::string> projeccions{o.proj};
    if (o.proj == "nps") {
        if (!nord) throw Error("--proj nps draws the Northern Hemisphere, and this grid lies south of the equator");
        if (sud) projeccions.push_back("sps");
    } else if (o.proj == "sps" && !sud) {
        throw Error("--proj sps draws the Southern Hemisphere, and this grid lies north of the equator");
    }
    if (!enpath("grads")) throw Error("GrADS is not installed (Debian: apt-get install grads)");

    Esborrany feina("tmp.");
    if (feina.cami().empty()) throw Error("cannot make a scratch folder");
    t.feina = feina.cami();
    std::error_code e;
    if (symlink((absolut(o.dir) + "/morvask.dat").c_str(), (t.feina + "/morvask.dat").c_str()) != 0 ||
        !fs::copy_file(o.dir + "/morvask-temps.ctl", t.feina + "/morvask-temps.ctl", e))
        throw Error("cannot prepare the scratch folder " + t.feina);
    std::string falta = copiascripts(t.feina, {"morvask-plot.gs", "morvask.gsf"});
    if (!falta.empty()) throw Error("cannot find " + falta + " beside " + programa);
    try {
        escala(t);
        for (const std::string& pr : projeccions) {
            comprova();
            dibuixa(t, pr, sortida(pr));
        }
        // Last, where a user reading the end of the output sees it.
        std::string nota = primernofisic(t.r.fisics, t.r.final);
        if (!nota.empty())
            std::printf("morvask-plot: %s; %zu of the %zu maps drawn %s\n", nota.c_str(), t.propies.size(),
                        t.triats.size(),
                        t.propies.size() == 1 ? "has its own colour scale" : "have their own colour scale");
    } catch (...) {
        if (!t.nou.empty()) fs::remove_all(t.nou, e);
        throw;
    }
    return 0;
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    // Line by line, so that its lines and those of the programs it runs
    // come in their order into one log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Treball t;
    if (auto r = llegeixopcions(argc, argv, &t.o)) return *r;
    instalasenyals();
    t.tic = comprova;
    try {
        return plot(t, argv[0]);
    } catch (const Error& x) {
        std::fprintf(stderr, "morvask-plot: %s\n", x.what());
        return 1;
    } catch (const Aturada& a) {
        signal(a.n, SIG_DFL);
        raise(a.n);
        return 128 + a.n;
    }
}
