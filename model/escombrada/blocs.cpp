// Sweeps in blocks: each band advances k sweeps between two meetings of
// the bands. A sweep's new values depend only on the values (and the row
// tables) that the sweep before left, whoever worked them out, so a band
// that also works out, in its own copy, the k - 1 rows beside each of its
// edges that its later sweeps read waits for nobody inside the block: its
// sweep s covers its rows and k - s rows beside each edge. The bands hand
// each other their first and last k rows after the block. Each band keeps
// its own rows' part of each sweep's sum; after the block those are added
// in band order, as a single sweep adds them, and the first sweep below
// the threshold (or too close to call) ends the block there: the block is
// then swept again, as far as that sweep, from the band's rows as they
// stood before it, so that X and the residuals are that sweep's. A band
// keeps two copies of its rows: a block reads one and leaves its values in
// the other, so the rows before it need no copying.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "model/escombrada/feines.h"
#include "model/escombrada/rapida.h"
#include "model/escombrada/taules.h"

namespace morvask::model {

namespace {

typedef std::chrono::steady_clock Rellotge;

void copiarfila(float* a, const float* b) { std::memcpy(a, b, sizeof(float) * AMPLEF); }

// The band's copy q of its rows.
float (*valors(Privat& P, int q))[AMPLEF] { return q == 0 ? P.taules.Xf : P.segona; }
const float (*valors(const Privat& P, int q))[AMPLEF] { return q == 0 ? P.taules.Xf : P.segona; }

// Band b's whole copy from the shared one: rows lo to hi, into both copies
// of the rows (a sweep writes only the interior columns, and the frame's
// are then in both for good), their tables in both parities (the frame
// rows keep theirs in both), their forcing.
void carregar(Feines& fs, Privat& P, int lo, int hi) {
    Taules &t = P.taules, &c = fs.taules;
    for (int i = lo; i <= hi; i++) {
        copiarfila(t.Xf[i], c.Xf[i]);
        copiarfila(P.segona[i], c.Xf[i]);
        std::memcpy(t.Forcd[i], c.Forcd[i], sizeof c.Forcd[i]);
        for (int q = 0; q < 2; q++) {
            t.maxint[q][i] = c.maxint[q][i];
            t.minint[q][i] = c.minint[q][i];
        }
        t.maxmarc[i] = c.maxmarc[i];
        t.minmarc[i] = c.minmarc[i];
        t.maxforc[i] = c.maxforc[i];
        t.minforc[i] = c.minforc[i];
    }
    P.paritat = c.paritat;
}

// Rows lo to hi from the rows that the bands beside handed over.
void rebre(const Intercanvi& x, int par, Privat& P, int lo, int hi) {
    Taules& t = P.taules;
    float(*X)[AMPLEF] = valors(P, P.quina);
    for (int i = lo; i <= hi; i++) {
        copiarfila(X[i], x.Xf[par][i]);
        t.maxint[P.paritat][i] = x.maxint[par][i];
        t.minint[P.paritat][i] = x.minint[par][i];
    }
}

void lliurar(Intercanvi& x, int par, const Privat& P, int lo, int hi) {
    const Taules& t = P.taules;
    const float(*X)[AMPLEF] = valors(P, P.quina);
    for (int i = lo; i <= hi; i++) {
        copiarfila(x.Xf[par][i], X[i]);
        x.maxint[par][i] = t.maxint[P.paritat][i];
        x.minint[par][i] = t.minint[P.paritat][i];
    }
}

// Band b's block of the round (fs.kronda sweeps), in its own copy.
void ferbloc(void* dades, int b) {
    Feines& fs = *static_cast<Feines*>(dades);
    Privat& P = *fs.privats[b];
    Taules& t = P.taules;
    Intercanvi& x = *fs.intercanvi;
    const int files = fs.malla.files, k = fs.kronda, kx = fs.kbloc;
    const int p = P.primera, q = P.darrera, par = fs.paritatbloc;
    // The rows beside the band that the block reads: as many as the
    // block's size, kx (a block swept again is shorter).
    const int lo = std::max(2, p - kx), hi = std::min(files - 1, q + kx);
    // A block swept again reads the copy that the block read, still whole.
    if (fs.refer) P.quina = P.quinacopia;
    if (P.carregar || (fs.refer && P.carregat)) {
        carregar(fs, P, std::max(1, p - kx), std::min(files, q + kx));
        P.carregar = false;
        P.carregat = true;
    } else {
        if (fs.refer) {
            P.paritat = P.paritatcopia;
            for (int i = p; i <= q; i++) {
                t.maxint[P.paritat][i] = P.copiamax[i];
                t.minint[P.paritat][i] = P.copiamin[i];
            }
        } else {
            P.carregat = false;
        }
        rebre(x, par, P, lo, p - 1);
        rebre(x, par, P, q + 1, hi);
    }
    if (!fs.refer) {
        for (int i = p; i <= q; i++) {
            P.copiamax[i] = t.maxint[P.paritat][i];
            P.copiamin[i] = t.minint[P.paritat][i];
        }
        P.paritatcopia = P.paritat;
        P.quinacopia = P.quina;
    }
    Fil& f = P.fil;
    f.sumaprimera = p;
    f.sumadarrera = q;
    // The first sweep reads one copy and writes the other, where the rest
    // of the block works.
    f.font = valors(P, P.quina);
    f.desti = valors(P, P.quina ^ 1);
    for (int s = 1; s <= k; s++) {
        f.primera = std::max(2, p - (k - s));
        f.darrera = std::min(files - 1, q + (k - s));
        f.nord = xfont(f, f.primera - 1);
        f.sud = xfont(f, f.darrera + 1);
        f.maxint = t.maxint[P.paritat];
        f.minint = t.minint[P.paritat];
        f.nousmax = t.maxint[P.paritat ^ 1];
        f.nousmin = t.minint[P.paritat ^ 1];
#if defined(MORVASK_VECTORS)
        P.sumes[s - 1] =
            fs.cami == Cami::avx512 ? escombradaavx512(f, *fs.forc, P.resid) : escombradaavx2(f, *fs.forc, P.resid);
#endif
        P.paritat ^= 1;
        f.font = f.desti;
    }
    P.quina ^= 1;
    // The band's first and last k rows, for the bands beside it.
    lliurar(x, par ^ 1, P, p, std::min(q, p + k - 1));
    lliurar(x, par ^ 1, P, std::max(p + k, q - k + 1), q);
}

// The split of the interior rows into n bands of blocks of size k, as
// repartir splits them; the bands load their whole copies first. False
// where there is no memory for the copies (a megabyte a band): the sweeps
// then go one at a time, as they do without blocks.
bool repartirblocs(Feines& fs, int n, int k) {
    const int interiors = fs.malla.files - 2;
    if (!fs.intercanvi) fs.intercanvi.reset(new (std::nothrow) Intercanvi());
    if (!fs.intercanvi) return false;
    for (int b = 0; b < n; b++) {
        if (!fs.privats[b]) {
            fs.privats[b].reset(new (std::nothrow) Privat());
            if (!fs.privats[b]) return false;
            fs.privats[b]->fil.taules = &fs.privats[b]->taules;
        }
        Privat& P = *fs.privats[b];
        P.primera = 2 + b * interiors / n;
        P.darrera = 1 + (b + 1) * interiors / n;
        P.carregar = true;
    }
    fs.nbloc = n;
    fs.kbloc = k;
    fs.nbandes = n;
    fs.enblocs = true;
    return true;
}

// The size of the next block for n bands, at most `maxim` sweeps.
int midabloc(const Escombrador& e, int n, int maxim) {
    const Feines& fs = *e.feines;
    if (n < 2) return 1;
    int k = e.ajustos.bloc;
    if (k == 0) k = bandesseguents(fs.triabloc);
    if (k < 0) k = 1 + static_cast<int>(fs.nblocs % MAXBLOC);
    // (The rows beside a band must all be those of the bands next to it.)
    const int minfiles = (fs.malla.files - 2) / n;
    return std::max(1, std::min({k, MAXBLOC, minfiles, maxim}));
}

// What a sweep cost, told the choice of the size unless the choice of the
// band count is trying another count (the two would measure each other).
void mesurarbloc(Feines& fs, int64_t ns, int robades) {
    if (fs.tria.prova < 0) mesurar(fs.triabloc, ns, robades);
}

}  // namespace

void recollir(Feines& fs, GridField* resid) {
    Taules& c = fs.taules;
    const int cols = fs.malla.cols;
    for (int b = 0; b < fs.nbloc; b++) {
        const Privat& P = *fs.privats[b];
        for (int i = P.primera; i <= P.darrera; i++) {
            copiarfila(c.Xf[i], valors(P, P.quina)[i]);
            c.maxint[c.paritat][i] = P.taules.maxint[P.paritat][i];
            c.minint[c.paritat][i] = P.taules.minint[P.paritat][i];
            if (resid) std::memcpy(&(*resid)[i][2], &P.resid[i][2], sizeof(float) * (cols - 2));
        }
    }
    if (resid) return;  // (the copies still hold X)
    fs.enblocs = false;
}

int escombradesrapides(Escombrador& e, const Malla& m, GridField& X, const GridField& forc, GridField& resid, int maxim,
                       bool& sobre) {
    const double llindar = 0.001;
    Feines& fs = *e.feines;
    const Cami c = camiper(e.ajustos.cami, m.cols);
    const bool vectors = m.files >= 3 && m.cols >= 3 && (c == Cami::avx2 || c == Cami::avx512);
    const int n = vectors && fs.maxim > 1 ? bandesseguents(fs.tria) : 1;
    int k = midabloc(e, n, maxim);
    fs.nblocs++;
    if (k > 1 && fs.enblocs && (fs.nbloc != n || fs.kbloc != k)) recollir(fs, nullptr);
    if (k > 1 && !fs.enblocs && !repartirblocs(fs, n, k)) k = 1;
    if (k == 1) {
        sobre = escombradarapida(e, m, X, forc, resid);
        if (n > 1) mesurarbloc(fs, fs.nsdarrera, 0);
        return 1;
    }
    for (int b = 0; b < n; b++) {
        Fil& f = fs.privats[b]->fil;
        f.bessons = fs.fils[b].bessons = bessonsprimer(e.ajustos.empats, fs.triatges[b]);
        f.cols = m.cols;
        f.d = m.d;
    }
    fs.cami = c;
    fs.forc = &forc;
    fs.kronda = k;
    fs.refer = false;
    const Rellotge::time_point t0 = Rellotge::now();
    int robades = 0;
    fs.colla->gir.store(girrecomanat(fs.tria, k), std::memory_order_relaxed);
    ronda(*fs.colla, n, ferbloc, &fs, robades);
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Rellotge::now() - t0).count();
    for (int s = 0; s < k; s++) {
        mesurar(fs.tria, ns / k, robades);
        mesurarbloc(fs, ns / k, robades);
    }
    fs.taules.recompte.robades += robades;
    for (int b = 0; b < n; b++) recollirrecompte(fs, fs.privats[b]->fil.recompte, b);
    // The first sweep of the block that does not stay above the threshold.
    int fetes = k, r = 1;
    for (int s = 0; s < k; s++) {
        double suma = 0.0;
        for (int b = 0; b < n; b++) suma += fs.privats[b]->sumes[s];
        r = comparar(suma, m);
        if (r != 1) {
            fetes = s + 1;
            break;
        }
    }
    if (fetes < k) {
        // Swept again as far as that sweep, so that X and the residuals are
        // its own; the rows handed over are then fewer than the next block
        // reads, so that one loads its copies whole.
        fs.kronda = fetes;
        fs.refer = true;
        ronda(*fs.colla, n, ferbloc, &fs, robades);
        for (int b = 0; b < n; b++) recollirrecompte(fs, fs.privats[b]->fil.recompte, b);
        fs.kbloc = -1;
    }
    fs.paritatbloc ^= 1;
    fs.taules.recompte.punts += static_cast<int64_t>(fetes) * (m.files - 2) * (m.cols - 2);
    fs.taules.recompte.enblocs += fetes;
    if (r < 0 || r == 0 || fetes == maxim) recollir(fs, &resid);
    sobre = r < 0 ? sumaresidus(e, m, resid) > llindar : r == 1;
    return fetes;
}

}  // namespace morvask::model
