// Benchmarks of the relaxation sweep and of one whole time step.
//
//   make bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/camp.h"
#include "model/actualitzacio.h"
#include "model/escombradarapida.h"
#include "model/derivades.h"
#include "model/estat.h"
#include "model/filtre.h"
#include "model/forcament.h"
#include "model/precisio.h"
#include "model/relaxacio.h"

namespace {

// The example analysis, as a run reads it, with its forcing in X.
bool carregarexemple() {
    FILE* f = std::fopen(EXEMPLES_DIR "/morvask.txt", "r");
    if (!f) return false;
    g = 9.81f;
    pi = 3.14159f;
    nf = 1.0f;
    d = 55600.0f;
    llegircapcalera(f);
    d = espaiat(d, hdr[6]);
    llegircamp(f, files, cols);
    std::fclose(f);
    bihemis = 0;
    filtrar = 1;
    return true;
}

// A solve in progress on a grid of the given size: a smooth forcing, the
// frame filled, X a little way from the solution.
void preparar(int nfiles, int ncols) {
    files = nfiles;
    cols = ncols;
    d = 278000.0f;
    for (int i = 1; i <= files; i++)
        for (int j = 1; j <= cols; j++)
            X[i][j] = to_float(1e-15L * std::sin(0.21 * i) * std::cos(0.13 * j));
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) forc[i][j] = X[i][j];
    contorn();
    for (int k = 0; k < 50; k++) escombrada();
}

void comptarpunts(benchmark::State& state, int n, int m) {
    int64_t punts = static_cast<int64_t>(n - 2) * (m - 2);
    state.SetItemsProcessed(state.iterations() * punts);
    // Seconds per grid point and sweep (shown with an SI prefix: n for ns).
    state.counters["per_punt"] =
        benchmark::Counter(static_cast<double>(state.iterations() * punts),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The straightforward sweep, the reference.
void BM_escombrada(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    preparar(n, m);
    static GridField inici;
    std::memcpy(inici, X, sizeof inici);
    int64_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(escombrada());
        // Start again now and then so that every sweep sees similar values.
        if (++k % 1000 == 0) std::memcpy(X, inici, sizeof inici);
    }
    comptarpunts(state, n, m);
}
BENCHMARK(BM_escombrada)->Args({37, 73})->Args({199, 199})->Unit(benchmark::kMicrosecond);

// The fast sweep on the same fields; `vectors` says which path ran.
void BM_escombradarapida(benchmark::State& state) {
    int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    preparar(n, m);
    static GridField inici;
    std::memcpy(inici, X, sizeof inici);
    recompte = Recompte{};
    prepararescombrades();
    int64_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(escombradarapida());
        if (++k % 1000 == 0) {
            std::memcpy(X, inici, sizeof inici);
            prepararescombrades();
        }
    }
    comptarpunts(state, n, m);
    state.counters["vectors"] = escombradavectorial();
    state.counters["recalculats"] =
        static_cast<double>(recompte.residus) / static_cast<double>(recompte.punts);
}
BENCHMARK(BM_escombradarapida)->Args({37, 73})->Args({199, 199})->Unit(benchmark::kMicrosecond);

// The forecast of the example data (nine 15-minute steps, one hemisphere,
// smoothing on), with the straightforward solve or with the program's.
bool solucioreferencia() {
    comptador = 0;
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) forc[i][j] = X[i][j];
    contorn();
    for (;;) {
        bool sobre = escombrada() > 0.001;
        comptador = comptador + 1;
        if (comptador > MAXESCOMBRADES) return false;
        if (!sobre) return true;
    }
}

void BM_previsio(benchmark::State& state) {
    const bool rapida = state.range(0) == 1;
    if (!carregarexemple()) {
        state.SkipWithError("no es troba examples/morvask.txt");
        return;
    }
    static GridField inici;
    std::memcpy(inici, geopot, sizeof inici);
    FILE* nul = std::fopen("/dev/null", "wb");
    int64_t escombrades = 0;
    recompte = Recompte{};
    for (auto _ : state) {
        std::memcpy(geopot, inici, sizeof inici);
        comptador = 0;
        for (int pas = 1; pas <= 9; pas++) {
            if (calfiltrar(bihemis, filtrar, comptador)) filtre();
            forcament();
            if (rapida) relaxacio(stdout);
            else solucioreferencia();
            escombrades += comptador;
            if (calfiltrar(bihemis, filtrar, comptador)) filtre2();
            contorn();
            actualitzacio(15, nul);
        }
    }
    std::fclose(nul);
    if (rapida)
        state.counters["recalculats"] =
            static_cast<double>(recompte.residus) / static_cast<double>(recompte.punts);
    state.counters["escombrades"] =
        static_cast<double>(escombrades) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_previsio)->Arg(0)->Arg(1)->ArgNames({"rapida"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fixarfpu();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
