// The dialogue on any bytes of standard input: it always comes to an end,
// either complete with every setting within its range or because the input
// ran out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/dialeg.h"

// The driver's names, and those of the layers below it.
using namespace morvask::driver;

namespace {

// abort makes the fuzzer stop and keep the input, in builds without assert too.
void requerir(bool condicio, const char* que) {
    if (!condicio) {
        std::fprintf(stderr, "fuzz_dialeg: %s\n", que);
        std::abort();
    }
}

bool sino(int v) { return v == 0 || v == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Opened once and kept for all inputs; the questions are thrown away.
    static FILE* res = std::fopen("/dev/null", "w");
    std::vector<char> bytes(data, data + size);
    // fmemopen may refuse a size of 0, so an empty input reads /dev/null, which ends at once. The
    // stream reads from bytes, which must outlive it.
    FILE* in = size ? fmemopen(bytes.data(), size, "r") : std::fopen("/dev/null", "r");
    requerir(in != nullptr && res != nullptr, "cannot open the streams");

    Lector l = lector(in);
    Respostes r;
    Final final = dialeg(l, res, &r);
    if (final == Final::senseentrada) {
        // Giving up is right only once a read has met the end of the stream.
        requerir(std::feof(in) != 0, "the dialogue gave up before its input ended");
    } else {
        requerir(final == Final::complet, "an unknown end");
        requerir(r.dtmin == 15 || r.dtmin == 30 || r.dtmin == 60, "time step out of range");
        // These are powers of two, exact in a float, so == is enough.
        requerir(r.nf == 1.0f || r.nf == 0.5f || r.nf == 0.25f || r.nf == 2.0f || r.nf == 4.0f,
                 "rotation multiplier out of range");
        requerir(sino(r.bihemis) && sino(r.filtrar) && sino(r.canvisigne) && sino(r.equador),
                 "a yes/no setting out of range");
        requerir(r.bihemis == 1 || (r.canvisigne == 0 && r.equador == 0),
                 "a both-hemispheres option set for one hemisphere");
    }
    std::fclose(in);
    return 0;
}
