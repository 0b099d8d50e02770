// Checks the sine of base/sinus.cpp against an exact reference, for every
// float x in [-1.6, 1.6]: sinus_arrodonit(x) must be the correctly rounded
// sine, which MPFR gives, and sinus(x) the C library's sin. It counts the
// floats where the C library differs from the correctly rounded sine.
// Built only where MPFR is installed, and run by hand (minutes):
//   build/comprovasinus [--llista FILE] [threads]
// --llista writes those floats in the form of base/sinus_libc.inc (run it
// on x86-64 with the C library that the list stands for). Prints the counts
// and the time taken; exits 1 when either check fails.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/bits.h"
#include "base/sinus.h"
#include "tools/espai.h"

namespace morvask::eines {
namespace {

std::mutex pany;
std::atomic<uint64_t> errors_arrodonit{0}, errors_sinus{0};
std::vector<uint32_t> difereix_libc;

void informar(const char* que, uint32_t b, double ref, double obtingut) {
    std::lock_guard<std::mutex> l(pany);
    std::printf("%s at x = %a (%08x): correctly rounded %a, got %a\n", que, static_cast<double>(floatde(b)), b, ref,
                obtingut);
}

// The floats of bit patterns inici to fi (positive) and their negatives:
// MPFR once per magnitude, since rounding to nearest is odd.
void franja(uint32_t inici, uint32_t fi) {
    mpfr_t x, y;
    mpfr_init2(x, 24);
    mpfr_init2(y, 53);
    std::vector<uint32_t> propis;
    for (uint32_t b = inici; b < fi; b++) {
        float f = floatde(b);
        mpfr_set_flt(x, f, MPFR_RNDN);
        mpfr_sin(y, x, MPFR_RNDN);
        double ref = mpfr_get_d(y, MPFR_RNDN);
        for (int s = 0; s < 2; s++) {
            float g = s ? -f : f;
            double r = s ? -ref : ref;
            double libc = std::sin(static_cast<double>(g));
            uint32_t bg = b | (s ? 0x80000000u : 0);
            if (bitsde(sinus_arrodonit(g)) != bitsde(r)) {
                errors_arrodonit++;
                informar("sinus_arrodonit wrong", bg, r, sinus_arrodonit(g));
            }
            if (bitsde(sinus(g)) != bitsde(libc)) {
                errors_sinus++;
                informar("sinus differs from the C library", bg, libc, sinus(g));
            }
            if (bitsde(libc) != bitsde(r)) propis.push_back(bg);
        }
    }
    mpfr_clear(x);
    mpfr_clear(y);
    std::lock_guard<std::mutex> l(pany);
    difereix_libc.insert(difereix_libc.end(), propis.begin(), propis.end());
}

// The list as base/sinus.cpp reads it: differences of the sorted bit
// patterns, one too large for 16 bits as 0 and its two halves.
bool escriure_llista(const char* nom) {
    FILE* f = std::fopen(nom, "w");
    if (!f) return false;
    std::fprintf(f, "// Written by tests/comprovasinus.cpp: %zu floats.\n", difereix_libc.size());
    uint32_t abans = 0;
    int columna = 0;
    for (uint32_t b : difereix_libc) {
        uint32_t d = b - abans;
        abans = b;
        if (d > 0xFFFF)
            columna += std::fprintf(f, "0,%u,%u,", d >> 16, d & 0xFFFF);
        else
            columna += std::fprintf(f, "%u,", d);
        if (columna > 90) {
            std::fputc('\n', f);
            columna = 0;
        }
    }
    std::fputc('\n', f);
    return std::fclose(f) == 0;
}

}  // namespace
}  // namespace morvask::eines

int main(int argc, char** argv) {
    using namespace morvask::eines;
    const char* llista = nullptr;
    unsigned fils = std::thread::hardware_concurrency();
    for (int k = 1; k < argc; k++) {
        if (std::string(argv[k]) == "--llista" && k + 1 < argc)
            llista = argv[++k];
        else
            fils = static_cast<unsigned>(std::atoi(argv[k]));
    }
    if (fils == 0) fils = 1;
    uint32_t fi;
    float limit = 1.6f;
    std::memcpy(&fi, &limit, sizeof fi);
    fi++;  // 1.6 itself included
    auto t0 = std::chrono::steady_clock::now();
    // Small pieces handed out in turn, so that the threads end together.
    const uint32_t tros = 1u << 18;
    std::atomic<uint32_t> seguent{1};
    std::vector<std::thread> t;
    for (unsigned k = 0; k < fils; k++)
        t.emplace_back([&] {
            for (;;) {
                uint32_t a = seguent.fetch_add(tros);
                if (a >= fi) return;
                franja(a, a + tros < fi ? a + tros : fi);
            }
        });
    for (std::thread& f : t) f.join();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::sort(difereix_libc.begin(), difereix_libc.end());

    std::printf("%llu nonzero floats in [-1.6, 1.6], %u threads, %.0f s\n", 2ull * (fi - 1), fils, s);
    std::printf("sinus_arrodonit differs from the correctly rounded sine at %llu of them\n",
                static_cast<unsigned long long>(errors_arrodonit));
    std::printf("sinus differs from the C library's sin at %llu of them\n",
                static_cast<unsigned long long>(errors_sinus));
    std::printf("the C library's sin differs from the correctly rounded sine at %zu of them", difereix_libc.size());
    std::map<int, size_t> per_binada;
    size_t negatius = 0;
    for (uint32_t b : difereix_libc) {
        if (b >> 31)
            negatius++;
        else
            per_binada[static_cast<int>(b >> 23) - 127]++;
    }
    std::printf(" (%zu negative); the positive ones by binade:\n", negatius);
    for (const auto& p : per_binada) std::printf("  [2^%d, 2^%d): %zu\n", p.first, p.first + 1, p.second);
    if (llista && !escriure_llista(llista)) {
        std::fprintf(stderr, "cannot write %s\n", llista);
        return 1;
    }
    return errors_arrodonit == 0 && errors_sinus == 0 ? 0 : 1;
}
