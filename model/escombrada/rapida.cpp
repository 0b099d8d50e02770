#include "model/escombrada/rapida.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/bits.h"
#include "base/precisio.h"

#include "model/escombrada/colla.h"
#include "model/escombrada/doble.h"
#include "model/escombrada/feines.h"
#include "model/escombrada/marges.h"
#include "model/escombrada/taules.h"
#include "model/escombrada/triabandes.h"
#include "model/relaxacio.h"
#include "model/residu.h"

namespace morvask::model {

// The residual at (i, j) in extended precision, from the values before the
// sweep in the ring (exact doubles of floats, so exact as floats again).
void residusestesos(Fil& f, const GridField& forc, float* v, int i, int j, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        f.recompte.residus++;
        const int c = j + k;
        const double *nord = anell(f, i + 1), *sud = anell(f, i - 1), *fila = anell(f, i);
        v[k] = residude(static_cast<float>(nord[c]), static_cast<float>(sud[c]), static_cast<float>(fila[c + 1]),
                        static_cast<float>(fila[c - 1]), static_cast<float>(fila[c]), forc[i][c], f.d);
    }
}

void avancarnofinits(Fil& t, float* v, const float* x, const float* r, int quins, int n) {
    for (int k = 0; k < n; k++) {
        if (!(quins & (1 << k))) continue;
        t.recompte.valors++;
        v[k] = avancar(x[k], r[k]);
    }
}

// (The order of a band's sweep: Triatge, feines.h.)
bool bessonsprimer(Empats ordre, Triatge& t) {
    t.prova = false;
    if (ordre != Empats::segonsrecomptes) return ordre == Empats::bessons;
    const int64_t k = t.escombrades++;
    if (t.blocs[1] < 0) return true;
    if (t.blocs[0] < 0) return false;
    const bool millor = t.blocs[1] <= t.blocs[0];
    if (k < t.seguent) return millor;
    const int64_t triat = t.blocs[millor], altre = t.blocs[!millor];
    t.interval = altre > 2 * triat ? std::min(2 * t.interval, PROVAMAX) : PROVA;
    t.seguent = k + t.interval;
    t.prova = true;
    return !millor;
}

namespace {

// The path for the current grid: the vector kernels take rows of at
// least one vector (8 doubles for AVX2, 16 floats for AVX-512); narrower
// grids, and builds or processors without the kernels, take the
// straightforward sweep where the x87 unit computes (one point at a time,
// double arithmetic with its certificate is no faster than the extended
// evaluation itself) and the plain double sweep where the extended type is
// the software one (whose every operation is integer code).
Cami cami(Cami triat, int cols) {
    if (triat == Cami::doble) return Cami::doble;
    if (triat == Cami::avx512 && cols - 2 >= 16) return Cami::avx512;
    if (triat != Cami::portable && cols - 2 >= 8) return Cami::avx2;
    return triat == Cami::portable || !DOBLE_DISPONIBLE ? Cami::portable : Cami::doble;
}

// Paths that sweep X itself, one thread, with no working copies.
bool sensetaules(Cami c) { return c == Cami::portable || c == Cami::doble; }

// Bits of the largest magnitude in p[j0..j1]; 0x7f800000 or more when a
// value is infinite or NaN. Comparing the bits of magnitudes compares the
// magnitudes.
uint32_t maxbits(const float* p, int j0, int j1) {
    uint32_t m = 0;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = bitsde(p[j]) & 0x7fffffffu;
        m = b > m ? b : m;
    }
    return m;
}

// The same for the smallest nonzero magnitude, less one (0xffffffff when
// every value is zero: the subtraction wraps).
uint32_t minbits(const float* p, int j0, int j1) {
    uint32_t m = 0xffffffffu;
    for (int j = j0; j <= j1; j++) {
        uint32_t b = (bitsde(p[j]) & 0x7fffffffu) - 1u;
        m = b < m ? b : m;
    }
    return m;
}

uint32_t mesgran(uint32_t a, uint32_t b) { return a > b ? a : b; }
uint32_t mespetit(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Below this many interior points the threads cost more than they give
// (a round costs 0.4 to 2 us: on 69 x 69 interior points four threads
// gained a tenth, two lost as much); above it, one thread per
// PUNTS_PER_FIL points, at most FILSDEFECTE and as many as there are
// cores. Measured on 0.4-degree forecasts: 97 x 97 points ran best on four
// to six threads, 197 x 197 on eight.
const int PUNTS_MINIMS = 8000;
const int PUNTS_PER_FIL = 2000;
const int FILSDEFECTE = 8;

// The most bands for grid m.
int bandesper(const Ajustos& a, const Malla& m) {
    const int files = m.files, cols = m.cols;
    const int interiors = files - 2;
    int n = a.fils;
    if (n == 0) {
        const int punts = (files - 2) * (cols - 2);
        n = punts < PUNTS_MINIMS ? 1 : punts / PUNTS_PER_FIL;
        n = std::min({n, FILSDEFECTE, a.nuclis > 0 ? a.nuclis : nuclisdisponibles()});
    }
    n = std::min({n, interiors, MAXFILS});
    return n > 1 ? n : 1;
}

// The most bands that the settings give for grid m.
int bandesajustos(const Escombrador& e, const Malla& m) {
    return m.files >= 3 && !sensetaules(cami(e.ajustos.cami, m.cols)) ? bandesper(e.ajustos, m) : 1;
}

bool maximfet(const Escombrador& e, const Malla& m) {
    const Feines& f = *e.feines;
    return f.maxim > 0 && f.filesmaxim == m.files && f.colsmaxim == m.cols;
}

// The same, and the pool that takes them; a thread that the system would
// not start leaves fewer.
int maximbandes(Escombrador& e, const Malla& m) {
    Feines& f = *e.feines;
    if (maximfet(e, m)) return f.maxim;
    int n = bandesajustos(e, m);
    if (n > f.fillscolla) {
        if (!f.colla) f.colla.reset(new Colla());
        f.fillscolla = ampliar(*f.colla, n);
    }
    n = std::min(n, f.fillscolla);
    f.maxim = n;
    f.filesmaxim = m.files;
    f.colsmaxim = m.cols;
    iniciartria(f.tria, e.ajustos.bandes, n);
    // The block size from the largest down: with the bands running it
    // was the fastest on the 0.4-degree forecast (docs/performance.md),
    // and on a busy machine fewer meetings wait less too.
    iniciartria(f.triabloc, Bandes::segonsmesura, n > 1 ? MAXBLOC : 1);
    f.triabloc.actual = f.triabloc.ngraons - 1;
    return n;
}

// Band k of the sweep, then the copies of its edge rows for the next one.
void ferbanda(void* dades, int k) {
    Feines& fs = *static_cast<Feines*>(dades);
    Fil& f = fs.fils[k];
#if defined(MORVASK_VECTORS)
    f.suma =
        fs.cami == Cami::avx512 ? escombradaavx512(f, *fs.forc, *fs.resid) : escombradaavx2(f, *fs.forc, *fs.resid);
#endif
    // (One band reads the frame rows themselves and needs no copies.)
    if (fs.nbandes == 1) return;
    Taules& t = fs.taules;
    const int seguent = t.paritat ^ 1;
    std::memcpy(vora(t, seguent, k, 0), xf(t, f.primera), (f.cols + 1) * sizeof(float));
    std::memcpy(vora(t, seguent, k, 1), xf(t, f.darrera), (f.cols + 1) * sizeof(float));
}

typedef std::chrono::steady_clock Rellotge;

}  // namespace

Cami camiper(Cami triat, int cols) { return cami(triat, cols); }

// Splits the interior rows into n bands and copies their edge rows as the
// next sweep reads them (the working copy holds X as it stands).
void repartir(Feines& f, int n) {
    Taules& t = f.taules;
    const int cols = f.malla.cols;
    const int interiors = f.malla.files - 2;
    f.nbandes = n;
    for (int k = 0; k < n; k++) {
        Fil& b = f.fils[k];
        b.primera = 2 + k * interiors / n;
        b.darrera = 1 + (k + 1) * interiors / n;
        if (n == 1) continue;  // one band reads the frame rows themselves
        std::memcpy(vora(t, t.paritat, k, 0), xf(t, b.primera), (cols + 1) * sizeof(float));
        std::memcpy(vora(t, t.paritat, k, 1), xf(t, b.darrera), (cols + 1) * sizeof(float));
    }
}

const char* nomvariant(Variant v) {
    static const char* const noms[NVARIANTS] = {"bloc",        "parell",    "parellmigs", "parelllimit",
                                                "blocbessons", "vorabloc",  "dubtosos",   "migexactes",
                                                "sobrelimit",  "inexactes", "vora",       "voradubtosos"};
    return noms[static_cast<int>(v)];
}

Cami millorcami() {
#if defined(MORVASK_VECTORS)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        return Cami::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Cami::avx2;
#endif
    return DOBLE_DISPONIBLE ? Cami::doble : Cami::portable;
}

bool camipossible(Cami c) {
    const Cami millor = millorcami();
    return c == Cami::portable || c == millor || (c == Cami::avx2 && millor == Cami::avx512) ||
           (c == Cami::doble && DOBLE_DISPONIBLE);
}

const char* nomcami(Cami c) {
    switch (c) {
        case Cami::avx512: return "avx512";
        case Cami::avx2: return "avx2";
        case Cami::doble: return "doble";
        case Cami::portable: break;
    }
    return "portable";
}

bool llegircami(const char* nom, Cami& c) {
    for (Cami k : {Cami::avx512, Cami::avx2, Cami::doble, Cami::portable}) {
        if (std::strcmp(nom, nomcami(k)) == 0) {
            c = k;
            return true;
        }
    }
    return false;
}

Escombrador::Escombrador(const Ajustos& a) : ajustos(a), feines(new Feines()) {
    for (Fil& f : feines->fils) {
        f.taules = &feines->taules;
        f.font = f.desti = feines->taules.Xf;
    }
}

Escombrador::~Escombrador() = default;

// (The twin built with the straightforward sweep in every solve says so.)
#if defined(MORVASK_ESCOMBRADA_DIRECTA)
Cami camiescombrada(const Escombrador&, const Malla&) { return Cami::portable; }
int filsescombrada(Escombrador&, const Malla&) { return 1; }
#else
Cami camiescombrada(const Escombrador& e, const Malla& m) { return cami(e.ajustos.cami, m.cols); }
int filsescombrada(Escombrador& e, const Malla& m) { return maximbandes(e, m); }
#endif

int bandesescombrada(const Escombrador& e) { return e.feines->nbandes; }

Recompte recomptes(const Escombrador& e) { return e.feines->taules.recompte; }

void prepararescombrades(Escombrador& e, const Malla& m, const GridField& X, const GridField& forc) {
    if (sensetaules(cami(e.ajustos.cami, m.cols))) return;
    Feines& f = *e.feines;
    Taules& t = f.taules;
    const int files = m.files, cols = m.cols;
    f.malla = m;
    for (int i = 1; i <= files; i++) {
        for (int j = 1; j <= cols; j++) {
            xf(t, i)[j] = X[i][j];
            forcd(t, i)[j] = forc[i][j];
        }
        t.maxmarc[i] = mesgran(bitsde(X[i][1]) & 0x7fffffffu, bitsde(X[i][cols]) & 0x7fffffffu);
        t.minmarc[i] = mespetit(minbits(X[i], 1, 1), minbits(X[i], cols, cols));
        t.maxforc[i] = maxbits(forc[i], 2, cols - 1);
        t.minforc[i] = minbits(forc[i], 2, cols - 1);
        // (The frame rows keep theirs through the solve, in both tables.)
        t.maxint[0][i] = t.maxint[1][i] = maxbits(X[i], 2, cols - 1);
        t.minint[0][i] = t.minint[1][i] = minbits(X[i], 2, cols - 1);
    }
    t.paritat = 0;
    maximbandes(e, m);
    for (int k = 0; k < MAXFILS; k++) {
        f.fils[k].recompte = Recompte{};
        f.triatges[k] = Triatge{{-1, -1}, 0, PROVA, PROVA, false};
    }
    reprendre(f.tria);
    reprendre(f.triabloc);
    f.enblocs = false;
    for (std::unique_ptr<Privat>& p : f.privats)
        if (p) p->carregar = true;
    if (files >= 3) repartir(f, bandesseguents(f.tria));
}

void tancarescombrades(Escombrador& e, const Malla& m, GridField& X) {
    if (sensetaules(cami(e.ajustos.cami, m.cols))) return;
    if (e.feines->enblocs) recollir(*e.feines, nullptr);
    for (int i = 2; i <= m.files - 1; i++)
        for (int j = 2; j <= m.cols - 1; j++) X[i][j] = xf(e.feines->taules, i)[j];
}

float sumaresidus(Escombrador& e, const Malla& m, const GridField& resid) {
    e.feines->taules.recompte.sumes++;
    float suma = 0.0f;
    for (int j = 2; j <= m.cols - 1; j++)
        for (int i = 2; i <= m.files - 1; i++) suma = acumular(suma, resid[i][j]);
    return suma;
}

// The decision from the lane sums: marges.h, 7.
bool escombradarapida(Escombrador& e, const Malla& m, GridField& X, const GridField& forc, GridField& resid) {
    const double llindar = 0.001;
    const int files = m.files, cols = m.cols;
    if (files < 3 || cols < 3) return false;  // no interior: the sum is 0
    const Cami c = cami(e.ajustos.cami, cols);
    Feines& fs = *e.feines;
    Taules& t = fs.taules;
    if (c == Cami::portable) return escombrada(m, X, forc, resid) > llindar;
    if (c == Cami::doble) return escombradadoble(m, X, forc, resid, t.recompte) > llindar;
    if (fs.enblocs) {
        recollir(fs, nullptr);
        fs.nbandes = 0;  // the edge copies are to be made again
    }
    const int n = bandesseguents(fs.tria);
    if (n != fs.nbandes) repartir(fs, n);
    const int par = t.paritat;
    for (int k = 0; k < n; k++) {
        Fil& f = fs.fils[k];
        f.nord = f.primera == 2 ? xf(t, 1) : vora(t, par, k - 1, 1);
        f.sud = f.darrera == files - 1 ? xf(t, files) : vora(t, par, k + 1, 0);
        f.maxint = t.maxint[par];
        f.minint = t.minint[par];
        f.nousmax = t.maxint[par ^ 1];
        f.nousmin = t.minint[par ^ 1];
        f.sumaprimera = f.primera;
        f.sumadarrera = f.darrera;
        f.bessons = bessonsprimer(e.ajustos.empats, fs.triatges[k]);
        f.cols = cols;
        f.d = m.d;
    }
    fs.cami = c;
    fs.forc = &forc;
    fs.resid = &resid;
    if (fs.maxim == 1) {
        ferbanda(&fs, 0);
    } else {
        // Timed for the choice of the count, with one band too.
        const Rellotge::time_point t0 = Rellotge::now();
        int robades = 0;
        if (n == 1) {
            ferbanda(&fs, 0);
        } else {
            fs.colla->gir.store(girrecomanat(fs.tria, 1), std::memory_order_relaxed);
            ronda(*fs.colla, n, ferbanda, &fs, robades);
        }
        fs.nsdarrera = std::chrono::duration_cast<std::chrono::nanoseconds>(Rellotge::now() - t0).count();
        mesurar(fs.tria, fs.nsdarrera, robades);
        t.recompte.robades += robades;
    }
    t.paritat = par ^ 1;
    // The bands' sums in band order, so that a sweep's sum does not depend
    // on which thread finished first; the decision needs no order (7).
    double suma = 0.0;
    for (int k = 0; k < n; k++) {
        suma += fs.fils[k].suma;
        recollirrecompte(fs, fs.fils[k].recompte, k);
    }
    t.recompte.punts += static_cast<int64_t>(files - 2) * (cols - 2);

    const int r = comparar(suma, m);
    return r < 0 ? sumaresidus(e, m, resid) > llindar : r == 1;
}

void recollirrecompte(Feines& fs, Recompte& r, int k) {
    Taules& t = fs.taules;
    Triatge& tr = fs.triatges[k];
    int64_t& mitjana = tr.blocs[fs.fils[k].bessons];
    mitjana = mitjana < 0 || tr.prova ? 16 * blocsdubtosos(r) : mitjana - mitjana / 4 + 4 * blocsdubtosos(r);
    t.recompte.files += r.files;
    t.recompte.exactes += r.exactes;
    t.recompte.empats += r.empats;
    for (int v = 0; v < NVARIANTS; v++) t.recompte.variants[v] += r.variants[v];
    t.recompte.residus += r.residus;
    t.recompte.valors += r.valors;
    r = Recompte{};
}

int comparar(double suma, const Malla& m) {
    const double llindar = 0.001;
    if (std::isnan(suma)) return 0;  // the float sum is NaN too
    const double np = static_cast<double>(m.files - 2) * (m.cols - 2);
    const double marge = 1.0 + 2.0 * np / 16777216.0;
    if (suma > llindar * marge) return 1;
    if (suma < llindar / marge) return 0;
    return -1;
}

}  // namespace morvask::model
