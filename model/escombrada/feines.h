// The sweeper's working state (rapida.cpp, blocs.cpp): the shared tables,
// each band's own state, the threads, and the choices of the band count
// and of the block size.
#pragma once

#include <cstdint>
#include <memory>

#include "base/graella.h"
#include "model/escombrada/colla.h"
#include "model/escombrada/rapida.h"
#include "model/escombrada/taules.h"
#include "model/escombrada/triabandes.h"
#include "model/espai.h"

namespace morvask::model {

// The choice of Fil::bessons (see Empats): per band, the fallback
// blocks (blocsdubtosos) of its sweeps with the bounds first [0] and
// with the exact double residual first [1], in sixteenths, -1 before the
// first of the solve. The order with fewer wins; its count is a moving
// average (each sweep a quarter of it: a band's count varies from sweep
// to sweep by several blocks, and from the latest sweep alone the order
// changed about every other sweep on the example grid). Now and then a
// sweep takes the other order (a probe, its count that sweep's alone), so
// that the choice follows the solve (late in a solve more residuals land
// on midpoints): every PROVA sweeps, or less often, up to every PROVAMAX,
// while the other order keeps more than twice the fallbacks (on the
// 0.4-degree grid each probe cost about two sweeps).
struct Triatge {
    int64_t blocs[2];
    int64_t escombrades, seguent, interval;
    bool prova;  // the latest sweep was a probe
};
const int64_t PROVA = 64;
const int64_t PROVAMAX = 1024;

bool bessonsprimer(Empats ordre, Triatge& t);

// The most sweeps of a block: the sweeps that each band advances between
// two meetings of the bands, working out again the rows beside it that its
// later sweeps of the block read (blocs.cpp). The size is chosen among 1,
// 2, 4 and MAXBLOC by measurement: on the 0.4-degree forecast with eight
// bands of about 25 rows, blocks of 2, 4 and 8 sweeps took 0.62, 0.57 and
// 0.59 of the time without blocks on the AVX-512 path, and 0.63, 0.58 and
// 0.60 on AVX2; longer blocks add more rows than the meetings they save.
const int MAXBLOC = 8;

// A band's own copy of what its sweeps of a block read and write: the
// rows of the band and up to MAXBLOC rows beside it, in two copies, their
// tables, and their residuals. A block reads one copy of the rows and
// leaves its values in the other, so that the one it read still holds the
// rows as they stood before it, to sweep it again, shorter, when a sweep
// inside it ended the solve; the tables of the band's rows are kept apart
// for that.
struct Privat {
    Taules taules;
    Fil fil;
    GridField resid;
    float segona[MIDA][AMPLEF];
    int quina = 0;  // the copy that holds the band's values now: 0 taules.Xf, 1 segona
    uint32_t copiamax[TAULA], copiamin[TAULA];
    int paritatcopia = 0, quinacopia = 0;  // as the latest block found them
    int primera = 0, darrera = 0;          // the band's own rows
    int paritat = 0;                       // of the tables that its next sweep reads
    bool carregar = true;                  // the next block loads all its rows from the shared copy
    bool carregat = false;                 // the latest block did
    double sumes[MAXBLOC];                 // of its own rows' residuals, per sweep of the block
};

// The rows that the bands hand each other between blocks: each band's
// first and last rows after a block, and their tables, by the parity of
// the block that reads them.
struct Intercanvi {
    alignas(64) float Xf[2][MIDA][AMPLEF];
    uint32_t maxint[2][TAULA], minint[2][TAULA];
};

// The sweeper's working state: the tables that the kernels read, each
// band's own state (whichever thread runs it), the threads, and the choice
// of the band count.
struct Feines {
    Taules taules;
    Fil fils[MAXFILS];
    Triatge triatges[MAXFILS];
    Triabandes tria;
    std::unique_ptr<Colla> colla;
    int fillscolla = 1;                 // the bands that the pool can take (its threads and this one)
    int nbandes = 1;                    // of the latest sweep
    int maxim = 0;                      // the most bands for the current grid (0: not worked out yet)
    int filesmaxim = 0, colsmaxim = 0;  // the grid it was worked out for
    Malla malla;                        // the grid of the current solve
    // The round's work.
    Cami cami = Cami::portable;
    const GridField* forc = nullptr;
    GridField* resid = nullptr;
    // Blocks: the bands' own copies (made when first wanted), the rows
    // they hand each other, and the choice of the size.
    std::unique_ptr<Privat> privats[MAXFILS];
    std::unique_ptr<Intercanvi> intercanvi;
    Triabandes triabloc;
    int64_t nblocs = 0;     // blocks of the run so far (Ajustos::bloc -1 alternates by it)
    bool enblocs = false;   // the bands' own copies hold X, not taules
    int nbloc = 0;          // the bands of the blocks' split
    int kbloc = 0;          // the size their rows beside them were handed for
    int paritatbloc = 0;    // of the rows handed to the next block
    int kronda = 1;         // the round's sweeps
    bool refer = false;     // the round sweeps the latest block again
    int64_t nsdarrera = 0;  // what the latest single sweep cost
};

// The path for grid columns cols from the chosen one (rapida.cpp).
Cami camiper(Cami triat, int cols);

// Splits the interior rows into n bands for single sweeps (rapida.cpp).
void repartir(Feines& f, int n);

// Adds band k's counts of its latest sweep or block to the sweeper's, and
// weighs them for the band's next order (rapida.cpp).
void recollirrecompte(Feines& f, Recompte& r, int k);

// How a sweep's sum of residual magnitudes, added in double, compares with
// the threshold: 1 above it, 0 below, -1 too close to tell without the
// float sum (marges.h, 7).
int comparar(double suma, const Malla& m);

// Brings the shared copy up to date from the bands' own after blocks
// (blocs.cpp): X and its tables always, the residuals if `residus`.
void recollir(Feines& f, GridField* resid);
}  // namespace morvask::model
