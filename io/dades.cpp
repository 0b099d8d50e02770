/*
 * Converts heights between a grid and the bytes of the data file. On the way out each height
 * passes through valorsortida and then bytesfloat, whether it goes to a stream or to memory, so
 * both routes give the same bytes. On the way back both readers share one decoder: the file
 * version fetches a single record and passes it on as record 0.
 */
#include "io/dades.h"

#include <cstring>

#include "base/precisio.h"

namespace morvask::io {

float valorsortida(float z) {
    int32_t n = to_int32(z);
    return static_cast<float>(n);
}

void bytesfloat(float v, unsigned char b[4]) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Lowest byte first whatever the machine's own order: 1.0f has the bits 3F800000 (hex) and
    // gives 00 00 80 3F.
    for (int k = 0; k < 4; k++) b[k] = static_cast<unsigned char>(bits >> (8 * k));
}

float floatbytes(const unsigned char b[4]) {
    uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool escriurevalor(FILE* dades, float z) {
    unsigned char b[4];
    bytesfloat(valorsortida(z), b);
    return std::fwrite(b, 1, 4, dades) == 4;
}

bool escriureregistre(FILE* dades, const GridField& F, int files, int cols) {
    bool ok = true;
    // The write stands before ok in the &&, so a failure is remembered but the remaining values
    // are still attempted.
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++) ok = escriurevalor(dades, F[i][j]) && ok;
    return ok;
}

void bytesregistre(const GridField& F, int files, int cols, unsigned char* bytes) {
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++, bytes += 4) bytesfloat(valorsortida(F[i][j]), bytes);
}

std::vector<float> llegirregistre(const std::string& dades, int files, int cols, long r) {
    // For a 2 x 3 grid n is 6, so record 2 starts at byte 48 and needs the data to reach byte 72.
    size_t n = static_cast<size_t>(files) * cols, inici = n * 4 * static_cast<size_t>(r);
    if (r < 0 || inici + n * 4 > dades.size()) return {};
    std::vector<float> z(n);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(dades.data()) + inici;
    for (size_t k = 0; k < n; k++) z[k] = floatbytes(b + 4 * k);
    return z;
}

std::vector<float> llegirregistre(FILE* dades, int files, int cols, long r) {
    size_t n = static_cast<size_t>(files) * cols;
    std::string bytes(n * 4, '\0');
    if (r < 0 || std::fseek(dades, static_cast<long>(n * 4) * r, SEEK_SET) != 0 ||
        std::fread(&bytes[0], 1, bytes.size(), dades) != bytes.size())
        return {};
    return llegirregistre(bytes, files, cols, 0);
}

}  // namespace morvask::io
