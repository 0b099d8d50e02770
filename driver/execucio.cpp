#include "driver/execucio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/biblioteca.h"
#include "driver/consola.h"
#include "driver/dialeg.h"
#include "driver/pas.h"
#include "driver/proces.h"
#include "driver/plantilla.h"
#include "driver/registrador.h"
#include "driver/resum.h"
#include "driver/vida.h"
#include "io/dades.h"
#include "io/descriptor.h"
#include "io/fitxers.h"
#include "model/relaxacio.h"

namespace morvask::driver {

namespace {

const char* const DADES = "morvask.dat";
const char* const ENTRADA = "morvask.txt";
const char* const DESCRIPTOR = "morvask.ctl";

int error(const std::string& missatge) {
    std::fflush(stdout);
    std::fprintf(stderr, "morvask: %s\n", missatge.c_str());
    return 1;
}

// A file that could not be opened or written, with the reason from errno.
int errorfitxer(const char* que, int err) { return error(std::string(que) + ": " + motiu(err)); }

// The record writer of the run: a whole record and its count, with the
// signals held back. The record goes to the file in one write from room
// made before the run starts, past the stream's buffer, so that what the
// count says is in the file and a failed write leaves none of its bytes
// behind to reach the file later.
struct RegistreExecucio : Registrador {
    explicit RegistreExecucio(const Malla& m) : bytes(4 * static_cast<size_t>(m.files) * m.cols) {}
    bool escriure(FILE* dades, const GridField& F, int nfiles, int ncols) override {
        bytes.resize(4 * static_cast<size_t>(nfiles) * ncols);
        seccio(true);
        bytesregistre(F, nfiles, ncols, bytes.data());
        bool ok = afegirdirecte(dades, bytes.data(), bytes.size());
        if (ok)
            interrupcio().registres++;
        else
            errada = errno;
        seccio(false);
        return ok;
    }
    std::vector<unsigned char> bytes;
};

// The end of a run whose data file could not be written: only whole
// records stay in it.
int errordades(FILE* dades, const Malla& m, int err, std::string& text) {
    const Interrupcio& ir = interrupcio();
    retallar(dades, 4LL * m.files * m.cols * ir.registres);
    escriureresum(ir.resum, ir.registres, ir.escombrades, Desenllac::error, text);
    return error("no s'ha pogut escriure al fitxer morvask.dat: " + motiu(err) + "; hi queden " +
                 std::to_string(ir.registres) + " nivells de temps sencers");
}

// Whether everything written to standard output got there.
bool sortidaescrita() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

int errorsortida() { return error("no s'ha pogut escriure a la sortida estandard"); }

// The start of the run, from Fase::abans to Fase::encurs: only now do the
// files change, the descriptor replaced whole by `pegatdescriptor`, the
// data file emptied, morvask.run begun with `resum` (textresum), which the
// run keeps. Returns 0 when the run has started, else 1 with the reason
// given.
int comencar(const std::string& pegatdescriptor, const Identitat& iddescriptor, FILE* dades, std::string& resum,
             std::string& text) {
    Interrupcio& ir = interrupcio();
    // morvask.run must be replaceable (not a folder), or the tools would
    // read an earlier run's as this one's.
    if (!potsubstituirnom("morvask.run"))
        return error("no s'ha pogut escriure el fitxer morvask.run: " + motiu(errno) +
                     "; no s'ha modificat cap fitxer");
    seccio(true);
    if (!substituir(DESCRIPTOR, pegatdescriptor, iddescriptor)) {
        int e = errno;
        seccio(false);
        return error("no s'ha pogut escriure al fitxer morvask.ctl: " + motiu(e) + "; no s'ha modificat");
    }
    if (!buidar(dades)) {
        int e = errno;
        seccio(false);
        return errorfitxer("no s'ha pogut buidar el fitxer morvask.dat", e);
    }
    ir.fase = Fase::encurs;
    ir.resum.swap(resum);
    if (!escriureresum(ir.resum, 0, "", Desenllac::encurs, text)) {
        int e = errno;
        seccio(false);
        return errorfitxer("no s'ha pogut escriure el fitxer morvask.run", e);
    }
    seccio(false);
    return 0;
}

// The end of a run that took all its steps (complet, status 0) or stopped
// at a solve that did not converge (noconvergeix, status 2), from
// Fase::encurs to Fase::acabada: morvask.run says how it ended, the files
// are closed, and the pause waits for someone at the console.
int acabar(Desenllac desenllac, FILE* entrada, FILE* dades, std::string& text) {
    Interrupcio& ir = interrupcio();
    seccio(true);
    bool resum = escriureresum(ir.resum, ir.registres, ir.escombrades, desenllac, text);
    int e = errno;
    ir.fase = Fase::acabada;
    seccio(false);
    std::fclose(entrada);
    std::fclose(dades);  // every record went to the file, past the buffer, when it was written
    if (!resum) return errorfitxer("no s'ha pogut escriure el fitxer morvask.run", e);
    bool escrita = sortidaescrita();
    pausa();
    if (!escrita) return errorsortida();
    return desenllac == Desenllac::noconvergeix ? 2 : 0;
}

// The end of a run that ran out of memory. Before it started no file has
// changed; after, the data file holds whole records (a record's write
// allocates nothing), and morvask.run says so, written as the signal
// handler writes it, with nothing more to allocate.
int errormemoria() {
    const Interrupcio& ir = interrupcio();
    std::fflush(stdout);
    if (ir.fase == Fase::abans) {
        std::fputs("morvask: no hi ha prou memoria per fer la previsio; no s'ha modificat cap fitxer\n", stderr);
        return 1;
    }
    seccio(true);
    if (ir.fase == Fase::encurs) resumimmediat(Desenllac::error);
    std::fprintf(stderr, "morvask: no hi ha prou memoria per continuar la previsio; morvask.dat te %d %s\n",
                 ir.registres, ir.registres == 1 ? "nivell de temps sencer" : "nivells de temps sencers");
    return 1;
}

int executar(const Ajustos& ajustos) {
    // The three files, opened without blocking and refused unless each is a
    // regular file of its own; the data file is created if missing but
    // emptied only when the run starts, and it carries the run's lock.
    Identitat iddades, identrada, iddescriptor;
    FILE* dades = obrir(DADES, Obertura::creacio, iddades);
    if (!dades) return errorfitxer("no es pot crear el fitxer morvask.dat", errno);
    if (!iddades.normal) return error("morvask.dat no es un fitxer normal; no s'ha modificat");
    if (!blocar(dades))
        return error(
            "un altre morvask fa servir aquest directori (morvask.dat esta bloquejat); "
            "no s'ha modificat cap fitxer");
    FILE* entrada = obrir(ENTRADA, Obertura::lectura, identrada);
    if (!entrada) return errorfitxer("no es pot obrir el fitxer morvask.txt per llegir-lo", errno);
    if (!identrada.normal) return error("morvask.txt no es un fitxer normal");
    FILE* descriptor = obrir(DESCRIPTOR, Obertura::escriptura, iddescriptor);
    if (!descriptor) {
        int err = errno;
        errorfitxer("no es pot obrir el fitxer morvask.ctl per llegir-lo i escriure-hi", err);
        // A user of the installed program has no template at hand.
        if (err == ENOENT && !plantilla().empty())
            std::fprintf(stderr, "morvask: hi ha una plantilla de morvask.ctl a %s\n", plantilla().c_str());
        return 1;
    }
    if (!iddescriptor.normal) return error("morvask.ctl no es un fitxer normal; no s'ha modificat");
    if (mateixfitxer(iddades, identrada))
        return error("morvask.dat i morvask.txt son el mateix fitxer; no s'ha modificat cap fitxer");
    if (mateixfitxer(iddades, iddescriptor))
        return error("morvask.dat i morvask.ctl son el mateix fitxer; no s'ha modificat cap fitxer");
    if (mateixfitxer(identrada, iddescriptor))
        return error("morvask.txt i morvask.ctl son el mateix fitxer; no s'ha modificat cap fitxer");

    // The whole input, read once, and the descriptor template.
    Analisi analisi;
    std::string missatge;
    if (!llegiranalisi(entrada, analisi, missatge)) return error(missatge);
    std::string plantilla;
    if (!llegirtot(descriptor, plantilla)) return errorfitxer("no es pot llegir el fitxer morvask.ctl", errno);
    // The template is in memory; the file is replaced whole when the run
    // starts, which Windows refuses for a file that is still open.
    std::fclose(descriptor);
    if (iniciquartalinia(plantilla) < 0)
        return error(
            "morvask.ctl te menys de quatre linies acabades en salt de linia; "
            "no s'ha modificat");
    const std::string inici = llegirinici();

    Lector consola = lector(stdin);
    Opcions r;
    if (dialeg(consola, stdout, &r) != Final::complet)
        return error("l'entrada s'ha acabat abans de respondre totes les preguntes; no s'ha modificat cap fitxer");
    // Everything the run needs, made before it starts, so that memory that
    // runs out stops it before any file changes: the forecast's state for
    // the whole run, the sweeper's threads (fils starts them), the text of
    // morvask.run, the room for a record's bytes, and the room for every
    // step's sweep count (" 20001" at the most) and for the final
    // morvask.run around them (up to a million steps; a longer run may
    // grow them now and then rather than ask for gigabytes at its start).
    std::unique_ptr<Previsio> previsio = crearprevisio(analisi, r, ajustos);
    Previsio& p = *previsio;
    std::string pegatdescriptor;
    escriuredescriptor(plantilla, p, pegatdescriptor);
    std::string resum = textresum(p, inici, nomcami(cami(p)), fils(p));
    RegistreExecucio registre(p.malla);
    const int32_t passos = r.nintervals < 2 ? 2 : r.nintervals > 1000000 ? 1000000 : r.nintervals;
    Interrupcio& ir = interrupcio();
    ir.escombrades.reserve(7 * static_cast<size_t>(passos));
    std::string text;
    text.reserve(resum.size() + ir.escombrades.capacity() + 64);

    // The run starts (comencar): only now do the files change.
    if (int estat = comencar(pegatdescriptor, iddescriptor, dades, resum, text)) return estat;

    if (!registre.escriure(dades, p.geopot, p.malla.files, p.malla.cols))
        return errordades(dades, p.malla, registre.error(), text);

    do {
        Pas fet = pas(p, stdout, dades, registre);
        char escombrades[16];
        std::snprintf(escombrades, sizeof escombrades, " %d", p.comptador);
        seccio(true);
        ir.escombrades += escombrades;
        seccio(false);
        if (fet == Pas::noescrit) return errordades(dades, p.malla, registre.error(), text);
        if (fet == Pas::noconvergeix) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "morvask: la solucio del pas %d no convergeix en %d escombrades; morvask.dat te %d "
                         "nivells de temps\n",
                         p.passos + 1, MAXESCOMBRADES, ir.registres);
            return acabar(Desenllac::noconvergeix, entrada, dades, text);
        }
    } while (desenllac(p) == Desenllac::encurs);

    return acabar(Desenllac::complet, entrada, dades, text);
}

}  // namespace

int executa(const Ajustos& ajustos) {
    instalarsenyals();
    // With memory this short (a megabyte), the C++ runtime may have found
    // none for its reserve for exceptions, and a std::bad_alloc would end
    // the program before any handler: the run stops here instead.
    void* prova = std::malloc(1 << 20);
    if (!prova) return errormemoria();
    std::free(prova);
    try {
        return executar(ajustos);
    } catch (const std::bad_alloc&) {
        return errormemoria();
    }
}

}  // namespace morvask::driver
