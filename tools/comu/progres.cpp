/*
 * Rewrites one progress line on standard error; the terminal check made at construction silences
 * both mostra and acaba elsewhere.
 */
#include "tools/comu/progres.h"

#include <unistd.h>

#include <cstdio>

namespace morvask::eines {

Progres::Progres(const std::string& eina, const std::string& que, long total)
    : eina_(eina), que_(que), total_(total), comencat_(std::time(nullptr)), terminal_(terminal()) {}

bool Progres::terminal() { return isatty(2) == 1; }

void Progres::mostra(long fets) {
    if (!terminal_) return;
    std::string resta;
    // Time spent times what is left over what is done: 30 of 120 in 10 s gives 10 * 90 / 30 = 30
    // s. Zero done would divide by zero.
    if (fets > 0 && fets < total_)
        resta = ", about " + std::to_string((std::time(nullptr) - comencat_) * (total_ - fets) / fets) + " s left";
    std::fprintf(stderr, "\r\033[K%s: %s %ld/%ld%s", eina_.c_str(), que_.c_str(), fets, total_, resta.c_str());
    std::fflush(stderr);
}

void Progres::acaba() {
    if (!terminal_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace morvask::eines
