#include "driver/execucio.h"

#include <sys/stat.h>

#include <cstdio>

#include "driver/consola.h"
#include "driver/dialeg.h"
#include "io/camp.h"
#include "io/dades.h"
#include "io/descriptor.h"
#include "model/actualitzacio.h"
#include "model/derivades.h"
#include "model/estat.h"
#include "model/filtre.h"
#include "model/forcament.h"
#include "model/relaxacio.h"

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

    g = 9.81f;
    d = 55600.0f;
    pi = 3.14159f;

    char missatge[256];
    if (!comprovarentrada(entrada, missatge, sizeof missatge)) return error(missatge);
    d = espaiat(d, hdr[6]);

    if (iniciquartalinia(descriptor) < 0)
        return error("morvask.ctl te menys de quatre linies acabades en salt de linia; "
                     "no s'ha modificat");
    if (!pegardescriptor(descriptor, cols, files, hdr[2], hdr[3], hdr[5], hdr[6]))
        return error("no s'ha pogut escriure al fitxer morvask.ctl");

    Lector consola = lector(stdin);
    Respostes r;
    if (dialeg(consola, stdout, &r) != Final::complet)
        return error("l'entrada s'ha acabat abans de respondre totes les preguntes");
    nf = r.nf;
    equador = r.equador;
    bihemis = r.bihemis;
    filtrar = r.filtrar;
    canvisigne = r.canvisigne;

    llegircamp(entrada, files, cols);
    if (!escriureregistre(dades, geopot, files, cols)) return errorescriptura();

    int istep = 1;
    comptador = 0;
    do {
        if (calfiltrar(bihemis, filtrar, comptador)) filtre();
        forcament();
        if (!relaxacio(stdout)) {
            std::fclose(entrada);
            if (std::fclose(dades) != 0) return errorescriptura();
            std::fflush(descriptor);
            pausa();
            return 0;
        }
        netejarconsola(stdout);
        std::printf("Comptador=%d\nInterval=%d\n\n", comptador, istep);
        if (calfiltrar(bihemis, filtrar, comptador)) filtre2();
        contorn();
        if (!actualitzacio(r.dtmin, dades)) return errorescriptura();
        istep = istep + 1;
    } while (istep < r.nintervals);

    std::fclose(entrada);
    if (std::fclose(dades) != 0) return errorescriptura();
    std::fclose(descriptor);
    pausa();
    return 0;
}
