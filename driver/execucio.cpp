#include "driver/execucio.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/consola.h"
#include "driver/dialeg.h"
#include "driver/inici.h"
#include "driver/pas.h"
#include "driver/proces.h"
#include "driver/plantilla.h"
#include "driver/resum.h"
#include "io/camp.h"
#include "io/dades.h"
#include "io/descriptor.h"
#include "io/fitxers.h"
#include "model/camps.h"
#include "model/configuracio.h"
#include "model/estat.h"
#include "model/relaxacio.h"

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
// signals held back, and flushed, so that what the count says is on disk.
int errorregistre = 0;
bool registre(FILE* dades, const GridField& F, int nfiles, int ncols) {
    seccio(true);
    bool ok = escriureregistre(dades, F, nfiles, ncols) && std::fflush(dades) == 0;
    if (ok)
        interrupcio().registres++;
    else
        errorregistre = errno;
    seccio(false);
    return ok;
}

// The end of a run whose data file could not be written: only whole
// records stay in it.
int errordades(FILE* dades, int err) {
    const Interrupcio& ir = interrupcio();
    retallar(dades, 4LL * files * cols * ir.registres);
    escriureresum(ir.resum, ir.registres, ir.escombrades, "error");
    return error("no s'ha pogut escriure al fitxer morvask.dat: " + motiu(err) + "; hi queden " +
                 std::to_string(ir.registres) + " nivells de temps sencers");
}

// Whether everything written to standard output got there.
bool sortidaescrita() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

int errorsortida() { return error("no s'ha pogut escriure a la sortida estandard"); }

}  // namespace

int executa(Escombrador& escombrador) {
    instalarsenyals();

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

    // The driver's state for the whole run: the settings and the header,
    // the heights as read, the seven working fields, the counters.
    Configuracio conf;
    std::vector<float> buf(MIDABUF);
    std::unique_ptr<Camps> camps(new Camps());

    // The whole input, read once, and the descriptor template.
    char missatge[256];
    if (!iniciar(entrada, conf, buf.data(), missatge, sizeof missatge)) return error(missatge);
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
    Respostes r;
    if (dialeg(consola, stdout, &r) != Final::complet)
        return error("l'entrada s'ha acabat abans de respondre totes les preguntes; no s'ha modificat cap fitxer");
    conf.dtmin = r.dtmin;
    conf.nintervals = r.nintervals;
    nf = r.nf;
    conf.bihemis = r.bihemis;
    conf.filtrar = r.filtrar;
    conf.canvisigne = r.canvisigne;
    equador = r.equador;

    // The run starts: only now do the files change, the descriptor replaced
    // whole, the data file emptied, morvask.run begun.
    std::string pegatdescriptor;
    pegat(plantilla, cols, files, conf.hdr[2], conf.hdr[3], conf.hdr[5], conf.hdr[6], pegatdescriptor);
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
    ir.fase = 1;
    ir.resum = textresum(r, conf, inici, nomcami(camiescombrada(escombrador)), filsescombrada(escombrador));
    if (!escriureresum(ir.resum, 0, "", "encurs")) {
        int e = errno;
        seccio(false);
        return errorfitxer("no s'ha pogut escriure el fitxer morvask.run", e);
    }
    seccio(false);

    omplircamp(buf.data(), files, cols, geopot);
    if (!registre(dades, geopot, files, cols)) return errordades(dades, errorregistre);

    // Room for every step's sweep count (" 20001" at the most), so that the
    // time loop allocates nothing (up to a million steps; a longer run may
    // grow it now and then rather than ask for gigabytes at its start).
    const int32_t passos = conf.nintervals < 2 ? 2 : conf.nintervals > 1000000 ? 1000000 : conf.nintervals;
    ir.escombrades.reserve(7 * static_cast<size_t>(passos));
    int32_t istep = 1;
    int32_t comptador = 0;
    do {
        Pas p = pas(conf, *camps, escombrador, comptador, istep, stdout, dades, registre);
        char escombrades[16];
        std::snprintf(escombrades, sizeof escombrades, " %d", comptador);
        seccio(true);
        ir.escombrades += escombrades;
        seccio(false);
        if (p == Pas::noescrit) return errordades(dades, errorregistre);
        if (p == Pas::noconvergeix) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "morvask: la solucio del pas %d no convergeix en %d escombrades; morvask.dat te %d "
                         "nivells de temps\n",
                         istep, MAXESCOMBRADES, ir.registres);
            seccio(true);
            ir.fase = 2;
            bool resum = escriureresum(ir.resum, ir.registres, ir.escombrades, "noconvergeix");
            int e = errno;
            seccio(false);
            std::fclose(entrada);
            std::fclose(dades);
            if (!resum) return errorfitxer("no s'ha pogut escriure el fitxer morvask.run", e);
            bool escrita = sortidaescrita();
            pausa();
            return escrita ? 2 : errorsortida();
        }
        istep = istep + 1;
    } while (istep < conf.nintervals);

    seccio(true);
    ir.fase = 2;
    bool resum = escriureresum(ir.resum, ir.registres, ir.escombrades, "complet");
    int e = errno;
    seccio(false);
    std::fclose(entrada);
    std::fclose(dades);  // every record was flushed when it was written
    if (!resum) return errorfitxer("no s'ha pogut escriure el fitxer morvask.run", e);
    bool escrita = sortidaescrita();
    pausa();
    return escrita ? 0 : errorsortida();
}
