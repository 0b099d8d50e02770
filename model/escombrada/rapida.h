// The fast relaxation sweep: the same residuals, the same new values of X
// and the same convergence decision as the straightforward sweep, bit for
// bit, computed mostly in double precision in AVX2 or AVX-512 lanes. Where
// the build or the processor has neither, and on grids narrower than a
// vector, it is the straightforward sweep itself where the x87 unit
// computes (one point at a time, double arithmetic with its certificate is
// no faster than the extended evaluation), and the same certificate in
// plain C++ (doble.h) where the extended type is the software one. Why it
// is exact: marges.h.
//
// Its state is one object, the sweeper (Escombrador), that the driver
// makes once for the run from its settings and hands to every solve; tests
// and benchmarks make their own.
#pragma once

#include <cstdint>
#include <memory>

#include "base/graella.h"
#include "model/espai.h"

namespace morvask::model {

// The paths of the sweep. `doble` is the plain C++ certified sweep
// (doble.h), in builds whose extended type is the software one.
enum class Cami { portable, avx2, avx512, doble };

// The widest path that the build and the processor have.
Cami millorcami();

// Whether the build and the processor have path c.
bool camipossible(Cami c);

// The path's name, as MORVASK_ISA and morvask.run give it, and back
// (false for a name that is none).
const char* nomcami(Cami c);
bool llegircami(const char* nom, Cami& c);

// Which test the rows whose sums are exact take first where the grid
// spacing lets the exact double residual decide a midpoint (marges.h, 8):
// the row's bounds, or the exactness of the double residual. Both give the
// same numbers; which is faster depends on how often the residuals are
// inexact or on a midpoint, so by default each band of a sweep takes the
// one whose fallbacks were fewer lately. Tests and benchmarks may fix it.
enum class Empats { segonsrecomptes, fites, bessons };

// How the number of bands (threads) of each sweep is chosen, up to the
// most that the settings and the grid allow. All counts give the same
// numbers.
enum class Bandes {
    segonsmesura,  // the count that the latest sweeps found fastest
    maxim,         // always the most
    alternant,     // another count every few sweeps (for tests)
};

// Told the sweeps of the solve so far after each of its sweeps, and given
// nothing back: where a run is watched while a long solve goes on (the
// page's live count).
typedef void (*AvisEscombrada)(int32_t comptador);

struct Ajustos {
    Cami cami = millorcami();
    int fils = 0;    // the most threads; 0 for the default (grid size and cores)
    int nuclis = 0;  // the cores the default may take; 0 for those this process may run on
    Empats empats = Empats::segonsrecomptes;
    Bandes bandes = Bandes::segonsmesura;
    // The sweeps that each band advances between two meetings of the bands
    // (a block): 0 for the size that the latest blocks found fastest, k > 0
    // for k (as far as the bands' rows allow), -1 for another size every
    // block (for tests). All sizes give the same numbers.
    int bloc = 0;
    AvisEscombrada avis = nullptr;  // nullptr: nobody is told
};

// The ways of the vector kernels to a block's residuals, each a function
// residusX of model/escombrada/residus.h or dubtosos.h, whose table says
// which rows and blocks take which.
enum class Variant {
    // The common paths: blocks of a vector's points.
    bloc,         // one block by the row's bounds
    parell,       // two blocks by the row's bounds, with one test
    parellmigs,   // two blocks by the margin of ties alone
    parelllimit,  // two blocks below the row's limit of exact double residuals
    blocbessons,  // one block by the exactness of its double residual
    vorabloc,     // a first or last block by the row's bounds, the tie rule covering the interior
    // The fallbacks: blocks that took them.
    dubtosos,      // the corrected evaluation of a block that the row's bounds left doubtful
    migexactes,    // of those, blocks that the tie rule covers in every lane
    sobrelimit,    // pairs of blocks with a lane at or above the limit
    inexactes,     // blocks with an inexact double residual in some lane
    vora,          // first and last blocks that their bounds left doubtful
    voradubtosos,  // of those, blocks with lanes for the extended evaluation
};
const int NVARIANTS = static_cast<int>(Variant::voradubtosos) + 1;

// The variant's name, as in the enumeration.
const char* nomvariant(Variant v);

// How often each fallback ran, for tests and benchmarks.
struct Recompte {
    int64_t punts;    // residuals computed
    int64_t files;    // rows swept by a vector kernel
    int64_t exactes;  // of them, rows whose sums were exact away from the frame
    int64_t empats;   // doubtful residuals that the exact double residual decided
    int64_t residus;  // residuals taken from the extended evaluation
    int64_t valors;   // new values of X recomputed in extended precision
    int64_t sumes;    // sums formed in float because the decision was close
    int64_t robades;  // bands that the solving thread took over from a thread of the pool
    int64_t enblocs;  // sweeps swept in blocks of two or more
    int64_t variants[NVARIANTS];
};

inline void comptar(Recompte& r, Variant v, int64_t n = 1) { r.variants[static_cast<int>(v)] += n; }
inline int64_t recompte(const Recompte& r, Variant v) { return r.variants[static_cast<int>(v)]; }

// The vector blocks that went beyond the row's bound and the exact double
// residual: those that the tie orders' choice weighs.
inline int64_t blocsdubtosos(const Recompte& r) {
    return recompte(r, Variant::dubtosos) + recompte(r, Variant::inexactes) + recompte(r, Variant::voradubtosos);
}

struct Feines;  // the working state (rapida.cpp)

struct Escombrador {
    explicit Escombrador(const Ajustos& a = Ajustos());
    ~Escombrador();
    Escombrador(const Escombrador&) = delete;
    Escombrador& operator=(const Escombrador&) = delete;

    const Ajustos ajustos;  // fixed for the sweeper's life: its tables and threads follow them
    std::unique_ptr<Feines> feines;
};

// The path that the sweeps of grid m take (a path narrower than the grid's
// rows, or one without threads, may stand in for the chosen one).
Cami camiescombrada(const Escombrador& e, const Malla& m);

// The most threads that the sweeps of grid m may use: those that the
// settings allow and that the system would start (it starts them).
int filsescombrada(Escombrador& e, const Malla& m);

// The bands of the latest sweep.
int bandesescombrada(const Escombrador& e);

// Makes the working copy of X and the row tables that the sweeps read;
// call it whenever X or forc has been changed other than by the sweeps
// themselves (relaxacio does, at the start of every solve).
void prepararescombrades(Escombrador& e, const Malla& m, const GridField& X, const GridField& forc);

// One sweep. Returns whether the float sum of absolute residuals is above
// 0.001, as the straightforward sweep's sum would be. The residuals are in
// resid at once; the new values of X may stay in a working copy until
// tancarescombrades.
bool escombradarapida(Escombrador& e, const Malla& m, GridField& X, const GridField& forc, GridField& resid);

// Up to `maxim` sweeps (at least one), as one block where the grid and
// the machine make blocks pay; returns how many were swept, with in
// `sobre` the decision of the last of them (every earlier one was above
// the threshold). The residuals in resid are those of the last sweep
// whenever it is below the threshold or the sweeps were `maxim`.
int escombradesrapides(Escombrador& e, const Malla& m, GridField& X, const GridField& forc, GridField& resid, int maxim,
                       bool& sobre);

// Brings X up to date after fast sweeps (the end of a solve).
void tancarescombrades(Escombrador& e, const Malla& m, GridField& X);

// The float sum of the absolute residuals in resid, in column order.
float sumaresidus(Escombrador& e, const Malla& m, const GridField& resid);

Recompte recomptes(const Escombrador& e);

}  // namespace morvask::model
