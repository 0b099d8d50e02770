// The input field reader on any bytes: the check either refuses the file
// with a message naming it, or accepts a grid that fits, whose heights
// then fill exactly that grid, despiked.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/precisio.h"
#include "io/camp.h"

// The data files' names, and base's through them.
using namespace morvask::io;

namespace {

const uint32_t SENTINELLA = 0x7fa5a5a5;  // a NaN that no reader writes

GridField camp;
float buf[MIDABUF];

void requerir(bool condicio, const char* que) {
    if (!condicio) {
        std::fprintf(stderr, "fuzz_camp: %s\n", que);
        std::abort();
    }
}

bool essentinella(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u == SENTINELLA;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixarfpu();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> bytes(data, data + size);
    FILE* f = size ? fmemopen(bytes.data(), size, "r") : std::fopen("/dev/null", "r");
    requerir(f != nullptr, "cannot open the input stream");

    for (int i = 0; i < MIDA; i++)
        for (int j = 0; j < MIDA; j++) std::memcpy(&camp[i][j], &SENTINELLA, sizeof(float));
    char missatge[256];
    std::memset(missatge, 'x', sizeof missatge);
    Malla m;
    bool ok = llegirentrada(f, m, buf, missatge, sizeof missatge);
    const int32_t cols = m.cols, files = m.files;
    if (!ok) {
        requerir(std::memchr(missatge, '\0', sizeof missatge) != nullptr, "message not terminated");
        requerir(std::strstr(missatge, "morvask.txt") != nullptr, "message does not name the file");
        std::fclose(f);
        return 0;
    }
    requerir(cols >= 1 && cols <= MAXPUNTS && files >= 1 && files <= MAXPUNTS, "a grid that does not fit was accepted");
    requerir(cols == to_int32(m.hdr.columnes) && files == to_int32(m.hdr.files), "header and grid differ");

    omplircamp(buf + 1, m, camp);
    std::fclose(f);
    // Inside the grid: every height read, none left more than 1000 m above
    // its predecessor in reading order. Outside it: nothing written.
    float abans = 0.0f;
    for (int i = 0; i < MIDA; i++)
        for (int j = 0; j < MIDA; j++) {
            bool dins = i >= 1 && i <= files && j >= 1 && j <= cols;
            float v = camp[i][j];
            requerir(dins != essentinella(v), dins ? "a height was not read" : "write outside the grid");
            if (dins && !(i == 1 && j == 1)) requerir(!(wide(v) - wide(abans) > wide(1000.0f)), "a spike was left");
            if (dins) abans = v;
        }
    return 0;
}
