// The working state of the fast sweep, which the sweeper holds (rapida.cpp)
// and hands to its vector kernels, and the entry points of those kernels
// (they exist only in builds with the vector path).
#pragma once

#include <cstdint>

#include "base/graella.h"
#include "model/escombrada/rapida.h"
#include "model/espai.h"

namespace morvask::model {

// The working copies while the vector kernels sweep, laid out so that
// column 2 of every row starts a 64-byte line: xf(t, i)[j] is X[i][j]
// itself, which the new values are worked out from and written to, and
// forcd(t, i)[j] is forc[i][j] as an exact double. X itself is brought up
// to date when the sweeps end (tancarescombrades). The residuals read X as
// exact doubles from the ring anell(t, i) of a few rows converted just
// before they are needed (see convertir in nucli.h), so that the sweep
// does not store a double copy of every new value.
const int DESPL = 6;
const int AMPLE = MIDA + 8;  // 208 doubles, a whole number of lines
const int DESPLF = 14;
const int AMPLEF = MIDA + 24;  // 224 floats, the same
// (Room for the bounds to read eight rows at a time past the last one.)
const int TAULA = MIDA + 8;

// The bounds of the rows for one sweep, worked out eight rows at a time
// without branches: cabs the absolute term of the margin, exactes whether
// the sums are exact, finit whether the values are finite (when not, the
// term says nothing).
struct Fites {
    double cabs[TAULA];
    // Below this magnitude a double residual of the row is exact (0 where
    // the rule does not apply: marges.h, 8); interiors only.
    double limit[TAULA];
    int32_t exactes[TAULA], finit[TAULA];
};

// The most threads that a sweep splits its rows among.
const int MAXFILS = 64;

// The state shared by the threads of a sweep. Each thread writes only the
// rows of its own band (Xf, the tables of the sweep after) and the copies
// of its edge rows; every other thread reads a band's edge rows from those
// copies, as they stood before the sweep, never from Xf.
struct Taules {
    alignas(64) float Xf[MIDA][AMPLEF];
    alignas(64) double Forcd[MIDA][AMPLE];
    // The first and last rows of each band as they stood before the sweep
    // of that parity: [parity][band][0 first, 1 last], laid out as Xf.
    alignas(64) float Vores[2][MAXFILS][2][AMPLEF];
    // Bits of the largest |X| on each row, over its interior columns and
    // over its two frame columns, and bits of the largest |forc| on it;
    // the interior ones as the sweep of each parity reads them (the sweep
    // writes the other parity).
    uint32_t maxint[2][TAULA];
    uint32_t maxmarc[TAULA];
    uint32_t maxforc[TAULA];
    // Bits of the smallest nonzero |X|, or of a smaller magnitude, less
    // one, over the same columns: the subtraction wraps, so that a row of
    // zeros may give 0xffffffff. (The AVX-512 kernel counts zeros among the
    // magnitudes, which only makes the bound smaller, and then stores 0 for
    // them.)
    uint32_t minint[2][TAULA];
    uint32_t minmarc[TAULA];
    uint32_t minforc[TAULA];  // the same for |forc| on the interior columns
    int paritat;              // of the next sweep
    Recompte recompte;
};

// What one band of a sweep works with: its rows and its own working state
// (whichever thread runs it).
struct Fil {
    Taules* taules;        // the shared state
    int primera, darrera;  // the rows of the band
    // The rows whose residuals go into suma: the band's own, where a
    // block's sweep also works out rows of the bands beside it.
    int sumaprimera, sumadarrera;
    // The rows that the sweep reads the band's values from, as they stood
    // before it, and those it writes the new values to: both Taules::Xf,
    // except in the first sweep of a block, which writes to the band's
    // other copy and leaves the one it read whole (blocs.cpp).
    const float (*font)[AMPLEF];
    float (*desti)[AMPLEF];
    // Rows primera - 1 and darrera + 1 as they stood before the sweep:
    // another band's edge copy, or the frame row.
    const float* nord;
    const float* sud;
    // The tables that the sweep reads, and those it writes for the next.
    const uint32_t *maxint, *minint;
    uint32_t *nousmax, *nousmin;
    // X as exact doubles on the rows that the residuals read: row i lives
    // in Anell[i & 3] from shortly before the residuals of row i - 1 until
    // after those of row i + 1. Each row has room for the vectors that the
    // conversion writes past column cols.
    alignas(64) double Anell[4][AMPLE + 8];
    // Room for one vector's lanes while the rare paths fix some of them
    // (not on the stack, whose alignment the sanitizers' stack frames do
    // not keep).
    alignas(64) float carrils[16];
    alignas(64) float carrilsx[16];
    // The bounds of the current sweep, from the tables above.
    Fites interiors, vores;
    int32_t fitat[TAULA];  // no new value of the row can be infinite or NaN
    // Whether the exact rows of a d2 that the tie rule covers take the
    // exact double residual first, before any bound (marges.h, 8): the
    // sweep chooses per band (rapida.cpp), both give the same numbers.
    bool bessons;
    Recompte recompte;
    double suma;  // of the band's residuals' magnitudes
    // The grid's columns and spacing, for the band's sweep.
    int cols;
    float d;
};

inline float* xf(Taules& t, int i) { return t.Xf[i] + DESPLF; }
inline const float* xfont(const Fil& f, int i) { return f.font[i] + DESPLF; }
inline float* xdesti(const Fil& f, int i) { return f.desti[i] + DESPLF; }
inline double* forcd(Taules& t, int i) { return t.Forcd[i] + DESPL; }
inline const double* forcd(const Fil& f, int i) { return f.taules->Forcd[i] + DESPL; }
inline double* anell(Fil& f, int i) { return f.Anell[i & 3] + DESPL; }
inline const double* anell(const Fil& f, int i) { return f.Anell[i & 3] + DESPL; }
// The rows that the residuals of row i read, held in locals for the row:
// the ring's rows i + 1, i - 1 and i and the forcing's row i. (The vector
// stores may alias any memory, so that pointers read through Fil would be
// read again after each store.)
struct Fila {
    const double *nord, *sud, *x, *forc;
};
inline Fila fila(const Fil& f, int i) { return Fila{anell(f, i + 1), anell(f, i - 1), anell(f, i), forcd(f, i)}; }

inline float* vora(Taules& t, int paritat, int banda, int quina) { return t.Vores[paritat][banda][quina] + DESPLF; }

// The extended evaluations, compiled outside the kernels: v[k] for the
// lanes k set in `quins` (the residuals from the values in the ring, which
// are those before the sweep).
void residusestesos(Fil& f, const GridField& forc, float* v, int i, int j, int quins, int n);
void avancarnofinits(Fil& f, float* v, const float* x, const float* r, int quins, int n);

// One band of a sweep by a vector kernel, for rows at least 8 (AVX2) or 16
// (AVX-512) columns wide; returns the sum of the band's residuals'
// magnitudes.
double escombradaavx2(Fil& f, const GridField& forc, GridField& resid);
double escombradaavx512(Fil& f, const GridField& forc, GridField& resid);

}  // namespace morvask::model
