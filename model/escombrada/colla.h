// The threads that share the bands of a sweep. The solving thread runs a
// round: it publishes the work, takes band 0 and then every band that no
// thread has claimed yet, and waits only for the bands that another thread
// is already running. So a thread that the machine has descheduled, or that
// sleeps, never holds a round up; it only does less of the work. A waiting
// thread spins for a while (longer than the rounds take lately, so that it
// is awake for the next one), then yields, then blocks until a round has a
// band for it.
//
// The pool's threads hold every asynchronous signal back, so that a
// signal is always handled on the solving thread, which shields its own
// writes from it; faults still go to the thread that faults.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "model/espai.h"

namespace morvask::model {

// The work of a round: band k of it, from any thread.
typedef void (*Feina)(void* dades, int k);

// What belongs to band k, on a line of its own: the latest round in which
// a thread claimed it, and whether its thread sleeps.
struct alignas(64) Lloc {
    std::atomic<uint32_t> ronda{0};
    std::atomic<int> dorm{0};
    std::condition_variable cv;
};

struct Colla {
    Colla() = default;
    Colla(const Colla&) = delete;
    Colla& operator=(const Colla&) = delete;
    ~Colla();  // stops and joins the threads

    // The round's number in the low 32 bits, its band count above them, so
    // that a thread reads both at once; every thread polls it while the
    // bands arrive, so the arrivals are counted on another line.
    alignas(64) std::atomic<uint64_t> ronda{0};
    alignas(64) std::atomic<int> fetes{0};        // bands finished in this round
    alignas(64) std::atomic<int64_t> gir{50000};  // how long a wait spins, in nanoseconds
    std::atomic<bool> acabar{false};
    Lloc llocs[64];
    // The round's work, written before the round is published.
    Feina feina = nullptr;
    void* dades = nullptr;
    std::mutex m;
    std::vector<std::thread> fils;  // the threads of bands 1 onwards
};

// The cores that this process may run on.
int nuclisdisponibles();

// Starts threads until the pool has n - 1 of its own (n bands with the
// solving thread); returns the bands it can take, fewer where the system
// would not start a thread.
int ampliar(Colla& c, int n);

// Runs bands 0 to n - 1 of a round of `feina` (n at most what ampliar
// gave), and returns once all are done; `robades` gets the number of bands
// that the solving thread took over from a thread that had not claimed
// them.
void ronda(Colla& c, int n, Feina feina, void* dades, int& robades);

}  // namespace morvask::model
