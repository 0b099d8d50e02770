#include "io/camp.h"

#include "base/precisio.h"

bool llegirnombre(FILE* in, float* v, bool* final) {
    int r = std::fscanf(in, "%f\n", v);
    if (final) *final = (r == EOF);
    return r == 1;
}

Lectura llegircapcalera(FILE* in, float* hdr, int32_t& cols, int32_t& files) {
    Lectura l = {0, false};
    for (int k = 1; k <= 6; k++) {
        if (!llegirnombre(in, &hdr[k], &l.final)) return l;
        l.llegits = k;
    }
    cols = to_int32(hdr[1]);
    files = to_int32(hdr[4]);
    return l;
}

Lectura comprovarvalors(FILE* in, int n) {
    Lectura l = {0, false};
    fpos_t inici;
    std::fgetpos(in, &inici);
    float v;
    while (l.llegits < n && llegirnombre(in, &v, &l.final)) l.llegits++;
    std::clearerr(in);
    std::fsetpos(in, &inici);
    return l;
}

bool comprovarentrada(FILE* entrada, float* hdr, int32_t& cols, int32_t& files, char* missatge,
                      size_t mida) {
    Lectura l = llegircapcalera(entrada, hdr, cols, files);
    if (l.llegits < 6) {
        std::snprintf(missatge, mida,
                      l.final ? "morvask.txt s'acaba abans del valor %d de la capcalera (en te 6)"
                              : "el valor %d de la capcalera de morvask.txt no es un nombre",
                      l.llegits + 1);
        return false;
    }
    if (cols < 1 || cols > MAXPUNTS || files < 1 || files > MAXPUNTS) {
        std::snprintf(missatge, mida,
                      "la capcalera de morvask.txt dona %d columnes i %d files; "
                      "totes dues han de ser entre 1 i %d",
                      cols, files, MAXPUNTS);
        return false;
    }
    int n = files * cols;
    l = comprovarvalors(entrada, n);
    if (l.llegits < n) {
        std::snprintf(missatge, mida,
                      l.final ? "morvask.txt s'acaba abans del valor %d de %d"
                              : "el valor %d de %d de morvask.txt no es un nombre",
                      6 + l.llegits + 1, 6 + n);
        return false;
    }
    return true;
}

void despuntar(float* buf, int n) {
    const float salt = 1000.0f;
    for (int k = 2; k <= n; k++)
        if (wide(buf[k]) - wide(buf[k - 1]) > wide(salt)) buf[k] = buf[k - 1];
}

void llegircamp(FILE* in, int files, int cols, float* buf, GridField& geopot) {
    int n = files * cols;
    llegirnombre(in, &buf[1]);
    for (int k = 2; k <= n; k++) llegirnombre(in, &buf[k]);
    despuntar(buf, n);
    int k = 1;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) {
            geopot[i][j] = buf[k];
            k = k + 1;
        }
}
