#include "driver/execucio.h"

#include <sys/stat.h>

#include <cstdio>

#include <memory>
#include <vector>

#include "driver/consola.h"
#include "driver/dialeg.h"
#include "driver/inici.h"
#include "driver/pas.h"
#include "io/camp.h"
#include "io/dades.h"
#include "io/descriptor.h"
#include "model/camps.h"
#include "model/configuracio.h"
#include "model/estat.h"

namespace {

const char* const DADES = "morvask.dat";
const char* const ENTRADA = "morvask.txt";
const char* const DESCRIPTOR = "morvask.ctl";

int error(const char* missatge) {
    std::fflush(stdout);
    std::fprintf(stderr, "morvask: %s\n", missatge);
    return 1;
}

// A device, a pipe or a directory in place of the input or the descriptor
// can be read without end (the descriptor's line feeds are searched for to
// its end) or not positioned (the input is checked, then read again), so it
// is refused before anything is read from it.
bool fitxernormal(FILE* f) {
#ifdef _WIN32
    struct _stat st;
    return _fstat(_fileno(f), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

int errorescriptura() {
    return error("no s'ha pogut escriure al fitxer morvask.dat (disc ple o sense permis?)");
}

}  // namespace

int executa() {
    FILE* dades = std::fopen(DADES, "wb");
    if (!dades) return error("no es pot crear el fitxer morvask.dat");
    FILE* entrada = std::fopen(ENTRADA, "r");
    if (!entrada) return error("no es pot obrir el fitxer morvask.txt per llegir-lo");
    if (!fitxernormal(entrada)) return error("morvask.txt no es un fitxer normal");
    FILE* descriptor = std::fopen(DESCRIPTOR, "rb+");
    if (!descriptor) return error("no es pot obrir el fitxer morvask.ctl per llegir-lo i escriure-hi");
    if (!fitxernormal(descriptor)) return error("morvask.ctl no es un fitxer normal; no s'ha modificat");

    // The driver's state for the whole run: the settings and the header,
    // the heights as read, the seven working fields, the counters.
    Configuracio conf;
    std::vector<float> buf(MIDABUF);
    std::unique_ptr<Camps> camps(new Camps());

    char missatge[256];
    if (!iniciar(entrada, conf, missatge, sizeof missatge)) return error(missatge);

    if (iniciquartalinia(descriptor) < 0)
        return error("morvask.ctl te menys de quatre linies acabades en salt de linia; "
                     "no s'ha modificat");
    if (!pegardescriptor(descriptor, cols, files, conf.hdr[2], conf.hdr[3], conf.hdr[5], conf.hdr[6]))
        return error("no s'ha pogut escriure al fitxer morvask.ctl");

    Lector consola = lector(stdin);
    Respostes r;
    if (dialeg(consola, stdout, &r) != Final::complet)
        return error("l'entrada s'ha acabat abans de respondre totes les preguntes");
    conf.dtmin = r.dtmin;
    conf.nintervals = r.nintervals;
    nf = r.nf;
    conf.bihemis = r.bihemis;
    conf.filtrar = r.filtrar;
    conf.canvisigne = r.canvisigne;
    equador = r.equador;

    llegircamp(entrada, files, cols, buf.data(), geopot);
    if (!escriureregistre(dades, geopot, files, cols)) return errorescriptura();

    int32_t istep = 1;
    int32_t comptador = 0;
    do {
        Pas p = pas(conf, *camps, comptador, istep, stdout, dades);
        if (p == Pas::noescrit) return errorescriptura();
        if (p == Pas::noconvergeix) {
            std::fclose(entrada);
            if (std::fclose(dades) != 0) return errorescriptura();
            std::fflush(descriptor);
            pausa();
            return 0;
        }
        istep = istep + 1;
    } while (istep < conf.nintervals);

    std::fclose(entrada);
    if (std::fclose(dades) != 0) return errorescriptura();
    std::fclose(descriptor);
    pausa();
    return 0;
}
