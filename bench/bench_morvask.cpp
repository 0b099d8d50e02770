// Benchmarks of the relaxation sweep and of one whole time step.
//
//   make bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/precisio.h"
#include "bench/plana.h"
#include "driver/ajustos.h"
#include "driver/biblioteca.h"
#include "io/dades.h"
#include "model/derivades.h"
#include "model/escombrada/rapida.h"
#include "model/filtre.h"
#include "model/forcament.h"
#include "model/relaxacio.h"

namespace {

// The program's names: the library's and those of the layers below it,
// and the plain sweeps of plana.h.
using namespace morvask::driver;
using namespace morvask::bench;

// The forecast that the sweep benchmarks set up (the forecasts make their
// own).
Previsio& P = *new Previsio();

// The sweepers' settings from MORVASK_ISA and MORVASK_THREADS, as the
// program takes them (BM_comparacio and BM_escombradarapida name their own
// path).
Ajustos ajustosentorn;

// An analysis as a run reads it, into p with the settings of a run of one
// hemisphere with smoothing on, from the example file or, where `text` is
// given, from that text.
bool carregar(Previsio& p, const std::string* text) {
    FILE* f = text ? fmemopen(const_cast<char*>(text->data()), text->size(), "r")
                   : std::fopen(EXEMPLES_DIR "/morvask.txt", "r");
    if (!f) return false;
    Analisi a;
    std::string missatge;
    bool ok = llegiranalisi(f, a, missatge);
    std::fclose(f);
    if (!ok) return false;
    Opcions o;
    o.bihemis = 0;
    o.filtrar = 1;
    carregar(p, a, o);
    p.comptador = 0;
    p.passos = 0;
    return true;
}

// The large forecast's analysis: 199 x 199 points from 10N by 0.4 degrees
// of latitude, so that d = 44480 m and d2 = 483025 2^12 has 19 bits, as
// every real grid spacing gives few; a meridional gradient and a wave.
const std::string& analisigran() {
    static std::string text;
    if (!text.empty()) return text;
    text = "199\n-30\n2.5\n199\n10\n0.4\n";
    for (int i = 1; i <= 199; i++)
        for (int j = 1; j <= 199; j++)
            text += std::to_string(std::lround(5600 - 8.0 * i + 60.0 * std::sin(0.5 * j) * std::cos(0.3 * i))) + "\n";
    return text;
}

// A solve in progress on a grid of the given size: the forcing of a
// Northern Hemisphere height field (a westerly flow with a wave in it,
// smoothed as a run smooths it) on rows from the equator to the pole and
// columns from 90W to 90E, halfway through its solve.
void forcamentdeprova(int nfiles, int ncols) {
    const int files = nfiles, cols = ncols;
    P.malla = Malla();
    P.malla.files = files;
    P.malla.cols = cols;
    P.opcions = Opcions();
    P.malla.hdr.lat1 = 0.0f;
    P.malla.hdr.dlat = to_float(wide(90.0f) / wide(files - 1));
    P.malla.d = espaiat(D_INICIAL, P.malla.hdr.dlat);
    const double rad = 3.14159265358979 / 180.0;
    for (int i = 1; i <= files; i++) {
        double lat = 90.0 * (i - 1) / (files - 1);
        for (int j = 1; j <= cols; j++) {
            double lon = -90.0 + 180.0 * (j - 1) / (cols - 1);
            double s = std::sin(2.0 * lat * rad);
            P.geopot[i][j] = static_cast<float>(
                std::lround(5475.0 + 375.0 * std::cos(2.0 * lat * rad) + 100.0 * s * s * std::cos(4.0 * lon * rad)));
        }
    }
    filtre(P);
    forcament(P);
}

// The fields of the sweep benchmarks, argument `camp`: the test field of
// the given size (whose d, from a latitude step of 90/198 degrees, is not
// a whole number), the example analysis (2.5 degrees, 37 x 73) halfway
// through its first solve or late in it, and the large forecast's analysis
// (0.4 degrees, 199 x 199) late in its first solve. Real grid spacings give
// a whole d whose square has few bits, and late in a solve the residuals
// are small: there their double values often land on a float midpoint.
enum Camp { PROVA = 0, EXEMPLE = 1, EXEMPLETARD = 2, GRANTARD = 3 };

Sistema sistema() { return Sistema{P.X, P.camps.forc, P.camps.resid}; }

void forcar(int nfiles, int ncols, int camp) {
    if (camp == PROVA) return forcamentdeprova(nfiles, ncols);
    carregar(P, camp == GRANTARD ? &analisigran() : nullptr);
    filtre(P);
    forcament(P);
}

// A solve in progress on the field `camp`: half of its sweeps done, or
// nine tenths of them for the late fields.
void preparar(int nfiles, int ncols, int camp) {
    forcar(nfiles, ncols, camp);
    Escombrador e(ajustosentorn);
    float residu;
    relaxacio(e, P.malla, sistema(), P.comptador, residu);
    int fetes = camp == EXEMPLETARD || camp == GRANTARD ? P.comptador * 9 / 10 : P.comptador / 2;
    forcar(nfiles, ncols, camp);
    for (int i = 2; i <= P.malla.files - 1; i++)
        for (int j = 2; j <= P.malla.cols - 1; j++) P.camps.forc[i][j] = P.X[i][j];
    contorn(P.malla, P.X);
    for (int k = 0; k < fetes; k++) escombrada(P.malla, P.X, P.camps.forc, P.camps.resid);
}

void comptarpunts(benchmark::State& state, int n, int m) {
    int64_t punts = static_cast<int64_t>(n - 2) * (m - 2);
    state.SetItemsProcessed(state.iterations() * punts);
    // Seconds per grid point and sweep (shown with an SI prefix: n for ns).
    state.counters["per_punt"] = benchmark::Counter(static_cast<double>(state.iterations() * punts),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The settings of the sweep path of argument `arg` (0 portable, 1 AVX2,
// 2 AVX-512) in `a`, and the field of arguments 0 to 2 prepared and kept
// in `inici`; false when the machine lacks the path.
bool comencar(benchmark::State& state, int arg, Ajustos& a, GridField& inici) {
    a = ajustosentorn;
    a.cami = static_cast<Cami>(state.range(arg));
    if (!camipossible(a.cami)) {
        state.SkipWithError("this processor lacks that path");
        return false;
    }
    preparar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    std::memcpy(inici, P.X, sizeof inici);
    return true;
}

// How often the fast sweep's fallbacks ran, per point, and the share of
// rows with exact sums.
void comptadorsrecompte(benchmark::State& state, const Escombrador& e) {
    const Recompte r = recomptes(e);
    if (r.punts == 0) return;  // the straightforward path keeps no counts
    const double punts = static_cast<double>(r.punts);
    state.counters["recalculats"] = static_cast<double>(r.residus) / punts;
    state.counters["blocs"] = static_cast<double>(blocsdubtosos(r)) / punts;
    state.counters["sobrelimit"] = static_cast<double>(recompte(r, Variant::sobrelimit)) / punts;
    state.counters["exactes"] = static_cast<double>(r.exactes) / static_cast<double>(r.files);
}

// The straightforward sweep, the reference, on the field `camp`.
void BM_escombrada(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    preparar(n, m, static_cast<int>(state.range(2)));
    static GridField inici;
    std::memcpy(inici, P.X, sizeof inici);
    int64_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(escombrada(P.malla, P.X, P.camps.forc, P.camps.resid));
        // Start again now and then so that every sweep sees similar values.
        if (++k % 1000 == 0) std::memcpy(P.X, inici, sizeof inici);
    }
    comptarpunts(state, n, m);
}
BENCHMARK(BM_escombrada)
    ->Args({37, 73, 0})
    ->Args({37, 73, 1})
    ->Args({199, 199, 0})
    ->Args({37, 73, 2})
    ->Args({199, 199, 3})
    ->ArgNames({"files", "cols", "camp"})
    ->Unit(benchmark::kMicrosecond);

// The fast sweep on the same fields, by the path `cami` (0 portable,
// 1 AVX2, 2 AVX-512) when the machine has it.
void BM_escombradarapida(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    Ajustos a;
    static GridField inici;
    if (!comencar(state, 3, a, inici)) return;
    Escombrador e(a);
    prepararescombrades(e, P.malla, P.X, P.camps.forc);
    int64_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid));
        if (++k % 1000 == 0) {
            std::memcpy(P.X, inici, sizeof inici);
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
        }
    }
    comptarpunts(state, n, m);
    comptadorsrecompte(state, e);
}
BENCHMARK(BM_escombradarapida)
    ->ArgsProduct({{37}, {73}, {0, 1, 2}, {0, 1, 2}})
    ->ArgsProduct({{199}, {199}, {0, 3}, {0, 1, 2}})
    ->ArgNames({"files", "cols", "camp", "cami"})
    ->Unit(benchmark::kMicrosecond);

// Both sweeps side by side: each iteration makes `tanda` straightforward
// sweeps and then `tanda` fast ones by the path `cami` (in one thread, or
// unfil:0 with the default count), from the same
// state, so that both meet the machine in the same condition. Reports the
// median over the iterations of the nanoseconds per point and sweep of
// each (directa, rapida) and of their ratio within an iteration (vegades):
// a burst of other work on the machine then spoils a few iterations, not
// the figures. The ratio of the total times is there too (vegades_total).
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The seconds of `tanda` fast sweeps by `e` from the state `inici`.
double segonsrapides(Escombrador& e, const GridField& inici, int tanda) {
    std::memcpy(P.X, inici, sizeof(GridField));
    prepararescombrades(e, P.malla, P.X, P.camps.forc);
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < tanda; k++)
        benchmark::DoNotOptimize(escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_comparacio(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    Ajustos ajustos;
    static GridField inici;
    if (!comencar(state, 3, ajustos, inici)) return;
    ajustos.fils = state.range(4) == 1 ? 1 : ajustosentorn.fils;
    Escombrador e(ajustos);
    const int64_t punts = static_cast<int64_t>(n - 2) * (m - 2);
    // One-thread turns of 200000 points and at least 25 sweeps: each turn
    // starts a solve's sweeps afresh, whose first two try both tie orders,
    // and on AVX-512 processors the wide units wake up after the
    // straightforward turn; in turns of five sweeps (199 x 199) these made
    // the AVX-512 path look twice as slow as in a whole forecast. With
    // threads, longer turns: after the straightforward turn their first
    // round wakes them from blocking.
    const int64_t tandamin = state.range(4) == 1 ? 25 : 1;
    const int tanda = static_cast<int>(std::max<int64_t>(tandamin, (state.range(4) == 1 ? 200000 : 4000000) / punts));
    const double escombrada1 = static_cast<double>(tanda) * static_cast<double>(punts);
    typedef std::chrono::steady_clock Rellotge;
    std::vector<double> directes, rapides, vegades;
    double total_directa = 0.0, total_rapida = 0.0;
    for (auto _ : state) {
        std::memcpy(P.X, inici, sizeof inici);
        auto t0 = Rellotge::now();
        for (int k = 0; k < tanda; k++) benchmark::DoNotOptimize(escombrada(P.malla, P.X, P.camps.forc, P.camps.resid));
        auto t1 = Rellotge::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = segonsrapides(e, inici, tanda);
        directes.push_back(a / escombrada1 * 1e9);
        rapides.push_back(b / escombrada1 * 1e9);
        vegades.push_back(a / b);
        total_directa += a;
        total_rapida += b;
        state.SetIterationTime(a + b);
    }
    if (vegades.empty()) return;
    state.counters["directa"] = mediana(directes);
    state.counters["rapida"] = mediana(rapides);
    state.counters["vegades"] = mediana(vegades);
    state.counters["vegades_total"] = total_directa / total_rapida;
    state.counters["fils"] = filsescombrada(e, P.malla);
    comptadorsrecompte(state, e);
}
BENCHMARK(BM_comparacio)
    ->ArgsProduct({{37}, {73}, {0, 1, 2}, {2, 1}, {1}})
    ->ArgsProduct({{199}, {199}, {0, 3}, {2, 1}, {1, 0}})
    ->ArgNames({"files", "cols", "camp", "cami", "unfil"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#if defined(MORVASK_PLANA)
// The fast sweep on one thread against the plain float sweep of the same
// vector width (bench/plana.h), the floor that it is held against: each
// iteration makes `tanda` plain sweeps and then `tanda` fast ones by the
// path `cami` (1 AVX2, 2 AVX-512) from the same state, on the field
// `camp`. Reports the medians of the nanoseconds per point and sweep of
// each (plana, rapida) and of their ratio within an iteration (vegades).
void BM_plana(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    Ajustos ajustos;
    static GridField inici, Xp, residp;
    if (!comencar(state, 3, ajustos, inici)) return;
    ajustos.fils = 1;
    Escombrador e(ajustos);
    const int64_t punts = static_cast<int64_t>(n - 2) * (m - 2);
    const int tanda = static_cast<int>(std::max<int64_t>(25, 200000 / punts));
    const double escombrada1 = static_cast<double>(tanda) * static_cast<double>(punts);
    const float d2 = P.malla.d * P.malla.d;
    typedef std::chrono::steady_clock Rellotge;
    std::vector<double> planes, rapides, vegades;
    for (auto _ : state) {
        std::memcpy(Xp, inici, sizeof inici);
        auto t0 = Rellotge::now();
        for (int k = 0; k < tanda; k++) {
            benchmark::DoNotOptimize(ajustos.cami == Cami::avx512
                                         ? escombradaplanaavx512(Xp, P.camps.forc, residp, n, m, d2)
                                         : escombradaplanaavx2(Xp, P.camps.forc, residp, n, m, d2));
        }
        auto t1 = Rellotge::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = segonsrapides(e, inici, tanda);
        planes.push_back(a / escombrada1 * 1e9);
        rapides.push_back(b / escombrada1 * 1e9);
        vegades.push_back(b / a);
        state.SetIterationTime(a + b);
    }
    if (vegades.empty()) return;
    state.counters["plana"] = mediana(planes);
    state.counters["rapida"] = mediana(rapides);
    state.counters["vegades"] = mediana(vegades);
}
BENCHMARK(BM_plana)
    ->ArgsProduct({{37}, {73}, {1, 2}, {1, 2}})
    ->ArgsProduct({{199}, {199}, {3}, {1, 2}})
    ->ArgNames({"files", "cols", "camp", "cami"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

// The first `passos` steps of the example run (15-minute steps, one
// hemisphere, smoothing on): one step, or the nine of the typical run.
void BM_previsio(benchmark::State& state) {
    const int passos = static_cast<int>(state.range(0));
    const bool rapida = state.range(1) == 1;
    std::unique_ptr<Previsio> p(new Previsio(ajustosentorn));
    if (!carregar(*p, nullptr)) {
        state.SkipWithError("no es troba examples/morvask.txt");
        return;
    }
    static GridField inici;
    std::memcpy(inici, p->geopot, sizeof inici);
    FILE* nul = std::fopen("/dev/null", "wb");
    int64_t escombrades = 0;
    for (auto _ : state) {
        std::memcpy(p->geopot, inici, sizeof inici);
        p->comptador = 0;
        for (int k = 1; k <= passos; k++) {
            avancar(*p, rapida ? relaxacio : relaxaciodirecta);
            escriureregistre(nul, *p);
            escombrades += p->comptador;
        }
    }
    std::fclose(nul);
    if (rapida) comptadorsrecompte(state, p->escombrador);
    state.counters["escombrades"] = static_cast<double>(escombrades) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_previsio)->ArgsProduct({{1, 9}, {0, 1}})->ArgNames({"passos", "rapida"})->Unit(benchmark::kMillisecond);

// The large forecast: two steps of 15 minutes on the 199 x 199 analysis
// of 0.4 degrees, one hemisphere, smoothing on, by the straightforward
// solve (fils:-1) or the fast one with that many threads (0: the default),
// from reading the analysis to the last update; the straightforward and
// the fast forecasts in turn, so that both meet the machine alike.
void BM_previsiogran(benchmark::State& state) {
    const int nfils = static_cast<int>(state.range(0));
    const bool rapida = nfils >= 0;
    Ajustos a = ajustosentorn;
    if (nfils > 0) a.fils = nfils;
    std::unique_ptr<Previsio> p(new Previsio(a));
    FILE* nul = std::fopen("/dev/null", "wb");
    int64_t escombrades = 0;
    for (auto _ : state) {
        if (!carregar(*p, &analisigran())) {
            state.SkipWithError("the analysis does not read");
            break;
        }
        for (int k = 1; k <= 2; k++) {
            avancar(*p, rapida ? relaxacio : relaxaciodirecta);
            escriureregistre(nul, *p);
            escombrades += p->comptador;
        }
    }
    std::fclose(nul);
    if (rapida) comptadorsrecompte(state, p->escombrador);
    if (rapida) state.counters["fils"] = fils(*p);
    state.counters["escombrades"] = static_cast<double>(escombrades) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_previsiogran)->Arg(-1)->Arg(1)->Arg(0)->ArgNames({"fils"})->Unit(benchmark::kMillisecond);

// The same forecast by the default thread count with blocks of `bloc`
// sweeps (1: none; 0: the size by measurement, the default), and the share
// of its sweeps that went in blocks.
void BM_previsiogranblocs(benchmark::State& state) {
    Ajustos a = ajustosentorn;
    a.bloc = static_cast<int>(state.range(0));
    std::unique_ptr<Previsio> p(new Previsio(a));
    FILE* nul = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (!carregar(*p, &analisigran())) {
            state.SkipWithError("the analysis does not read");
            break;
        }
        for (int k = 1; k <= 2; k++) {
            avancar(*p, relaxacio);
            escriureregistre(nul, *p);
        }
    }
    std::fclose(nul);
    const Recompte r = recomptes(p->escombrador);
    if (r.punts > 0) {
        const double punts = static_cast<double>((p->malla.files - 2) * (p->malla.cols - 2));
        state.counters["enblocs"] = static_cast<double>(r.enblocs) * punts / static_cast<double>(r.punts);
    }
    state.counters["fils"] = fils(*p);
}
BENCHMARK(BM_previsiogranblocs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->ArgNames({"bloc"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fixarfpu();
    ajustosentorn =
        llegirajustos(std::getenv("MORVASK_THREADS"), std::getenv("MORVASK_CORES"), std::getenv("MORVASK_ISA"), stderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
