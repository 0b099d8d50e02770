#include "io/dades.h"

#include <cstring>

#include "base/precisio.h"

float valorsortida(float z) {
    int32_t n = to_int32(z);
    return static_cast<float>(n);
}

bool escriurevalor(FILE* dades, float z) {
    float v = valorsortida(z);
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return std::fwrite(b, 1, 4, dades) == 4;
}

bool escriureregistre(FILE* dades, const GridField& F, int files, int cols) {
    bool ok = true;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) ok = escriurevalor(dades, F[i][j]) && ok;
    return ok;
}
