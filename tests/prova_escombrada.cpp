// The fast sweep against the straightforward one: every residual, every new
// value of X, every convergence decision and every sweep count, bit for
// bit, on fields chosen to reach each of its paths.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>

#include "base/bits.h"
#include "ajuda.h"
#include "io/camp.h"
#include "model/derivades.h"
#include "model/escombrada/rapida.h"
#include "model/filtre.h"
#include "model/forcament.h"
#include "model/relaxacio.h"
#include "model/residu.h"

using namespace morvask::proves;

namespace {

// The tests' own fields, on the heap (a field is 160 kB).
std::unique_ptr<GridField[]> campsnous(int n) { return std::unique_ptr<GridField[]>(new GridField[n]()); }

// Signaling NaNs are made quiet: the program never meets one (the reader
// and the arithmetic give quiet NaNs only), and what x87 code does with one
// depends on whether the compiler loads it before the operation or takes
// it as a memory operand, so neither sweep defines a result for it.
float silenciar(uint32_t b) {
    if ((b & 0x7f800000u) == 0x7f800000u && (b & 0x007fffffu) != 0) b |= 0x00400000u;
    return floatde(b);
}

// A float from 32 random bits, any class of value but signaling NaNs.
float qualsevol(std::mt19937& rng) { return silenciar(static_cast<uint32_t>(rng())); }

// Uniform in [-1, 1), from the generator's raw output so that every
// library gives the same numbers.
float unitat(std::mt19937& rng) { return static_cast<float>(static_cast<int32_t>(rng()) * 0x1p-31); }

// A field setter: fills P.X (interior) and P.camps.forc for P's grid;
// the frame is then filled as a solve fills it.
typedef std::function<void(std::mt19937&)> Camp;

struct Cas {
    const char* nom;
    int files, cols;
    float d;
    Camp omplir;
};

void preparar(const Cas& c, std::mt19937& rng) {
    reiniciar(c.files, c.cols);
    P.malla.d = c.d;
    c.omplir(rng);
    contorn(P.malla, P.X);
}

// Compares `escombrades` sweeps of both kinds from the same state.
void comparar(Escombrador& e, const Cas& c, int escombrades) {
    std::mt19937 rng(12345);
    preparar(c, rng);
    const std::unique_ptr<GridField[]> copies = campsnous(2);
    GridField& X0 = copies[0];
    GridField& forc0 = copies[1];
    std::memcpy(X0, P.X, sizeof X0);
    std::memcpy(forc0, P.camps.forc, sizeof forc0);
    Recompte abans = recomptes(e);
    // The straightforward sweeps, kept sweep by sweep.
    const std::unique_ptr<GridField[]> Xs = campsnous(escombrades), rs = campsnous(escombrades);
    float sumes[8];
    for (int k = 0; k < escombrades; k++) {
        sumes[k] = escombrada(P.malla, P.X, P.camps.forc, P.camps.resid);
        std::memcpy(Xs[k], P.X, sizeof P.X);
        std::memcpy(rs[k], P.camps.resid, sizeof P.camps.resid);
    }
    std::memcpy(P.X, X0, sizeof P.X);
    std::memset(P.camps.resid, 0, sizeof P.camps.resid);
    prepararescombrades(e, P.malla, P.X, P.camps.forc);
    for (int k = 0; k < escombrades; k++) {
        bool sobre = escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
        tancarescombrades(e, P.malla, P.X);
        SCOPED_TRACE(std::string(c.nom) + ", sweep " + std::to_string(k + 1));
        if (std::memcmp(P.X, Xs[k], sizeof P.X) != 0) {
            for (int i = 0; i < MIDA; i++)
                for (int j = 0; j < MIDA; j++)
                    if (std::memcmp(&P.X[i][j], &Xs[k][i][j], 4) != 0) {
                        uint32_t a, b, r1, r2;
                        std::memcpy(&a, &P.X[i][j], 4);
                        std::memcpy(&b, &Xs[k][i][j], 4);
                        std::memcpy(&r1, &P.camps.resid[i][j], 4);
                        std::memcpy(&r2, &rs[k][i][j], 4);
                        ADD_FAILURE() << "X[" << i << "][" << j << "] fast " << std::hex << a << " ref " << b
                                      << " resid " << r1 << " / " << r2;
                        return;
                    }
        }
        ASSERT_EQ(std::memcmp(P.camps.resid, rs[k], sizeof P.camps.resid), 0) << "resid differs";
        ASSERT_EQ(sobre, sumes[k] > 0.001) << "sum " << sumes[k];
        ASSERT_EQ(std::memcmp(P.camps.forc, forc0, sizeof P.camps.forc), 0);
    }
    const char* noms[] = {"portable", "avx2", "avx512", "doble"};
    std::printf(
        "    %-12s %3d x %-3d %-8s: %lld points, %lld residuals and %lld values in extended "
        "precision, %lld float sums\n",
        c.nom, c.files, c.cols, noms[static_cast<int>(e.ajustos.cami)],
        static_cast<long long>(recomptes(e).punts - abans.punts),
        static_cast<long long>(recomptes(e).residus - abans.residus),
        static_cast<long long>(recomptes(e).valors - abans.valors),
        static_cast<long long>(recomptes(e).sumes - abans.sumes));
}

void interior(const std::function<void(int, int)>& f) {
    for (int i = 2; i <= P.malla.files - 1; i++)
        for (int j = 2; j <= P.malla.cols - 1; j++) f(i, j);
}

// Residuals placed 2^-60 above or below a midpoint between two floats,
// with a neighbour sum that double arithmetic cannot hold: the double
// evaluation lands on the midpoint itself, the extended one beside it, so
// every such point must take the extended evaluation. Points with i + j
// odd are the centres (X = 0); rows alternate between tiny and ordinary
// neighbour values.
void midpunts(std::mt19937& rng) {
    interior([&](int i, int j) {
        if ((i + j) % 2 == 1) return;
        float petit = std::ldexp(static_cast<float>(rng() % 7) + 1.0f, -60);
        P.X[i][j] =
            (i % 2 == 0) ? ((rng() & 1) ? petit : -petit) : 1.0f + std::ldexp(static_cast<float>(rng() % 64), -23);
    });
    interior([&](int i, int j) {
        if ((i + j) % 2 == 0) return;
        P.X[i][j] = 0.0f;
        // The ordinary part of the neighbour sum, exact in float.
        float gran = (i % 2 == 1) ? P.X[i][j + 1] + P.X[i][j - 1] : P.X[i + 1][j] + P.X[i - 1][j];
        // A midpoint of the floats in [2, 4): 2 + (2n + 1) 2^-23.
        float m = 2.0f + std::ldexp(static_cast<float>(2 * (rng() % 1000) + 1), -23);
        P.camps.forc[i][j] = gran - m;  // exact: both lie in [2, 4)
    });
}

// The same trap on rows whose sums are exact, where the double residual
// is the exact one rounded once: residuals 2^-61 to 2^-53 away from a
// midpoint between floats in [2, 4), so that the double lands on the
// midpoint and the extended evaluation beside it; the offset comes from the
// low bits of the product d2 forc (d with all its 24 bits). Centres every
// third row and column, so that each has neighbours of its own: N in
// [2, 4) below, S in [2^-22, 2^-21) above, E and W zero, X zero at the
// centre. Worked out in units of 2^-90 in 128-bit integers. Elsewhere forc
// is small and random, so that no residual beside a centre is zero, which
// would send its whole block the long way whatever the margins.
void midpuntsexactes(std::mt19937& rng) {
    typedef __int128 I128;
    const I128 u1 = static_cast<I128>(1);
    const int64_t D = static_cast<int64_t>(std::ldexp(P.malla.d, 23));  // d = D 2^-23, d in [1, 2)
    interior([&](int i, int j) { P.camps.forc[i][j] = std::ldexp(unitat(rng), -7); });
    for (int i = 3; i <= P.malla.files - 2; i += 3)
        for (int j = 3; j <= P.malla.cols - 2; j += 3) {
            // A midpoint m = 2 + (2n + 1) 2^-23 inside (2.1, 3.9).
            int64_t n = 200000 + static_cast<int64_t>(rng() % 3800000);
            I128 m = (u1 << 91) + static_cast<I128>(2 * n + 1) * (u1 << 67);
            for (;;) {
                int64_t F = (1 << 23) + static_cast<int64_t>(rng() % (1u << 23));  // f = F 2^-30
                I128 producte = static_cast<I128>(D) * D * F * (u1 << 14);
                I128 objectiu = m + producte;
                I128 T = ((objectiu + (u1 << 44)) >> 45) << 45;  // the nearest multiple of 2^-45
                I128 e0 = T - objectiu;
                I128 a = e0 < 0 ? -e0 : e0;
                if (a <= (u1 << 29) || a >= (u1 << 37)) continue;
                I128 nord = ((T >> 68) - 1) << 68;  // on the grid of 2^-22, 2^-22 below or more
                I128 sud = T - nord;                // in [2^-22, 2^-21), on the grid of 2^-45
                float s = (rng() & 1) ? -1.0f : 1.0f;
                P.X[i + 1][j] = s * static_cast<float>(std::ldexp(static_cast<double>(nord >> 68), -22));
                P.X[i - 1][j] = s * static_cast<float>(std::ldexp(static_cast<double>(sud >> 45), -45));
                P.camps.forc[i][j] = s * static_cast<float>(std::ldexp(static_cast<double>(F), -30));
                break;
            }
        }
}

// Residuals on float midpoints, on rows whose sums are exact and with
// d = 1, so that d2 f is exact in double (marges.h, 8): a centre every
// third row and column, away from each row's first and last block, reads
// N in [2, 4) to the north and S = 2^-23 to the south, so that its t4 is a
// midpoint m = 2 + (2k + 1) 2^-23, and its forcing makes r* = m (a genuine
// tie, f = 0), m - 2^-60 or m + 2^-60 (f = 2^-60 or -2^-60). The double
// residual lands on m in all three; the extended one beside it in the last
// two. Every other value is zero. The centre's kind is (i / 3 + j / 3) % 3.
const int EMPAT = 0;
void empats(std::mt19937& rng) {
    for (int i = 3; i + 1 <= P.malla.files - 1; i += 3)
        for (int j = 9; j <= P.malla.cols - 9; j += 3) {
            P.X[i + 1][j] = 2.0f + std::ldexp(static_cast<float>(rng() % (1u << 21)), -22);
            P.X[i - 1][j] = std::ldexp(1.0f, -23);
            const int tipus = (i / 3 + j / 3) % 3;
            P.camps.forc[i][j] = tipus == EMPAT ? 0.0f : std::ldexp(tipus == 1 ? 1.0f : -1.0f, -60);
        }
}

// The traps of `empats` at the edge of the limit of exact residuals, with
// d = 1: below 2^53 units of the row's values and forcing a double
// residual is exact, at 2^53 units it may not be. In units u = 2^-100: a
// centre reads N = k 2^30 to the north and S = 65 2^23 or 63 2^23 to the
// south (nothing smaller: ulp(S) = 2^6), and has the forcing
// f = +/-(2^23 + 1), whose ulp is u itself. So r* = M -/+ 1 with M =
// N + 2^29 a float midpoint in [2^53, 2^54): r* has 54 bits, the double
// residual rounds it to M (a tie to even) and the extended evaluation,
// which holds it, rounds it to the float below or above. The limit 2^53
// puts every centre above it; twice that limit would take M for exact.
void unitats(std::mt19937& rng) {
    const float u = std::ldexp(1.0f, -100);
    for (int i = 3; i + 1 <= P.malla.files - 1; i += 3)
        for (int j = 9; j <= P.malla.cols - 9; j += 3) {
            const float k = static_cast<float>((1u << 23) + rng() % (1u << 23));
            const bool sota = (i / 3 + j / 3) % 2 == 0;  // r* = M - 1
            const float s = (rng() & 1) ? -1.0f : 1.0f;
            P.X[i + 1][j] = s * k * std::ldexp(u, 30);
            P.X[i - 1][j] = s * (sota ? 65.0f : 63.0f) * std::ldexp(u, 23);
            P.camps.forc[i][j] = s * (sota ? 1.0f : -1.0f) * (std::ldexp(u, 23) + u);
        }
}

const float INF = std::numeric_limits<float>::infinity();
const float NAN_ = std::numeric_limits<float>::quiet_NaN();

std::vector<Cas> casos() {
    auto suau = [](std::mt19937&) {
        interior([](int i, int j) {
            P.X[i][j] = P.camps.forc[i][j] = static_cast<float>(1e-15 * std::sin(0.21 * i) * std::cos(0.13 * j));
        });
    };
    auto aleatori = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = std::ldexp(unitat(rng), static_cast<int>(rng() % 40) - 30);
            P.camps.forc[i][j] = std::ldexp(unitat(rng), static_cast<int>(rng() % 40) - 60);
        });
    };
    auto zeros = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = (rng() & 1) ? -0.0f : 0.0f;
            P.camps.forc[i][j] = (rng() & 1) ? -0.0f : 0.0f;
        });
    };
    auto subnormals = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = floatde(static_cast<uint32_t>(rng() % 0x00800000u) | (rng() & 0x80000000u));
            P.camps.forc[i][j] = floatde(static_cast<uint32_t>(rng() % 0x00800000u) | (rng() & 0x80000000u));
        });
    };
    auto nofinits = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = unitat(rng);
            P.camps.forc[i][j] = 1e-3f * unitat(rng);
            uint32_t u = rng() % 100;
            if (u == 0) P.X[i][j] = INF;
            if (u == 1) P.X[i][j] = -INF;
            if (u == 2) P.X[i][j] = NAN_;
            if (u == 3) P.X[i][j] = -NAN_;
            if (u == 4) P.X[i][j] = silenciar(0x7f800001u | (static_cast<uint32_t>(rng()) & 0x803fffffu));
            if (u == 5) P.camps.forc[i][j] = INF;
            if (u == 6) P.camps.forc[i][j] = NAN_;
        });
    };
    auto bits = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = qualsevol(rng);
            P.camps.forc[i][j] = qualsevol(rng);
        });
    };
    auto enormes = [](std::mt19937& rng) {
        interior([&](int i, int j) {
            P.X[i][j] = 3e38f * unitat(rng);
            P.camps.forc[i][j] = 1e38f * unitat(rng);
        });
    };
    auto exemple = [](std::mt19937&) {
        carregarexemple();
        filtre(P);
        forcament(P);
        interior([](int i, int j) { P.camps.forc[i][j] = P.X[i][j]; });
        contorn(P.malla, P.X);
        for (int k = 0; k < 300; k++) escombrada(P.malla, P.X, P.camps.forc, P.camps.resid);  // well into the solve
    };
    return {
        {"suau", 199, 199, 278000.0f, suau},
        {"suau", 37, 73, 278000.0f, suau},
        {"exemple", 37, 73, 278000.0f, exemple},
        {"aleatori", 41, 57, 111200.0f, aleatori},
        {"midpunts", 30, 43, 1.0f, midpunts},
        {"midpunts", 64, 90, 1.0f, midpunts},
        {"exactes", 40, 61, 1.2345679f, midpuntsexactes},
        {"exactes", 12, 20, 1.2345679f, midpuntsexactes},
        {"empats", 40, 61, 1.0f, empats},
        {"unitats", 40, 61, 1.0f, unitats},
        {"zeros", 20, 35, 55600.0f, zeros},
        {"subnormals", 25, 40, 1.0f, subnormals},
        {"subnormals", 25, 40, 1e20f, subnormals},
        {"nofinits", 33, 60, 1000.0f, nofinits},
        {"bits", 27, 50, 3.0f, bits},
        {"enormes", 22, 30, 2.0f, enormes},
        {"estret", 9, 5, 1.0f, aleatori},    // narrower than a vector
        {"estret", 12, 10, 1.0f, aleatori},  // one vector of 8 and a part
        {"estret", 12, 19, 1.0f, aleatori},  // 17 columns: 16 and one
        {"estret", 12, 20, 1.0f, midpunts},
        {"petit", 3, 3, 1.0f, aleatori},
        {"baix", 3, 40, 1.0f, aleatori},  // one to three interior rows
        {"baix", 4, 40, 1.0f, aleatori},
        {"baix", 5, 40, 1.0f, aleatori},
    };
}

}  // namespace

// Runs `prova` once on every path that this build and processor have,
// with the settings of a sweeper of that path.
void cadacami(const std::function<void(const Ajustos&)>& prova) {
    for (Cami c : {Cami::portable, Cami::avx2, Cami::avx512, Cami::doble}) {
        if (!camipossible(c)) continue;
        SCOPED_TRACE(std::string("path ") + nomcami(c));
        Ajustos a;
        a.cami = c;
        prova(a);
    }
}

TEST(Escombrada, RapidaIgualQueDirecta) {
    cadacami([](const Ajustos& a) {
        Escombrador e(a);
        for (const Cas& c : casos()) {
            comparar(e, c, c.files * c.cols > 30000 ? 3 : 6);
            if (testing::Test::HasFatalFailure()) return;
        }
    });
}

// Runs `prova(a, n)` with the settings `a` and the sweeps split among
// n = 1, 2, 3, 7 and 64 threads (64: one row a thread on most grids here)
// in every sweep, with the default count (n = 0), and with a count that
// changes from sweep to sweep up to seven (n = -1).
void cadanombredefils(const Ajustos& a, const std::function<void(const Ajustos&, int)>& prova,
                      std::vector<int> nombres = {1, 2, 3, 7, 64, 0, -1}) {
    for (int n : nombres) {
        SCOPED_TRACE("threads " + std::to_string(n));
        Ajustos b = a;
        b.fils = n < 0 ? 7 : n;
        b.bandes = n < 0 ? Bandes::alternant : n > 0 ? Bandes::maxim : Bandes::segonsmesura;
        prova(b, n);
        if (testing::Test::HasFatalFailure()) break;
    }
}

TEST(Escombrada, FilsIgualsQueUnFil) {
    // Every sweep's residuals, values and decision bit for bit with the
    // rows split among threads, on fields that reach each path (the bands'
    // edge rows among them), and on grids just below and above 8000
    // interior points, where the default starts to use threads.
    std::vector<Cas> tots = casos();
    std::vector<Cas> triats;
    for (const Cas& c : tots)
        if (c.files >= 12 && std::string(c.nom) != "exactes") triats.push_back(c);
    triats.push_back({"exactes", 40, 61, 1.2345679f, midpuntsexactes});
    triats.push_back({"aleatori", 91, 91, 44480.0f, tots[3].omplir});
    triats.push_back({"aleatori", 92, 92, 44480.0f, tots[3].omplir});
    cadacami([&](const Ajustos& a) {
        cadanombredefils(a, [&](const Ajustos& b, int n) {
            Escombrador e(b);
            for (const Cas& c : triats) {
                comparar(e, c, n < 0 ? 8 : 3);
                if (testing::Test::HasFatalFailure()) return;
                if (e.ajustos.cami != Cami::portable && e.ajustos.cami != Cami::doble && n > 0) {
                    EXPECT_EQ(filsescombrada(e, P.malla), std::min(n, c.files - 2)) << c.nom;
                    EXPECT_EQ(bandesescombrada(e), std::min(n, c.files - 2)) << c.nom;
                }
            }
        });
    });
}

#if defined(__linux__)
TEST(Escombrada, ElsFilsNoPrenenSenyals) {
    // Every thread of the sweeps holds back the signals that end a run, so
    // that the handler always runs on the thread that shields its writes.
    Ajustos a;
    a.fils = 4;
    a.bandes = Bandes::maxim;
    Escombrador e(a);
    std::mt19937 rng(12345);
    preparar(casos()[0], rng);  // 199 x 199
    if (e.ajustos.cami == Cami::portable || e.ajustos.cami == Cami::doble) GTEST_SKIP() << "no threads on this path";
    // Sweeps until one in which every thread took its band: each has run
    // since it started (a thread that is still starting holds back
    // everything, for a moment).
    prepararescombrades(e, P.malla, P.X, P.camps.forc);
    for (int k = 0; k < 2000; k++) {
        const int64_t robades = recomptes(e).robades;
        escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
        if (recomptes(e).robades == robades) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tancarescombrades(e, P.malla, P.X);
    ASSERT_EQ(bandesescombrada(e), 4);
    DIR* tasques = opendir("/proc/self/task");
    ASSERT_NE(tasques, nullptr);
    int fils = 0;
    while (dirent* t = readdir(tasques)) {
        const std::string tid = t->d_name;
        if (tid == "." || tid == ".." || tid == std::to_string(getpid())) continue;
        const std::string estat = llegirfitxer("/proc/self/task/" + tid + "/status");
        // (Only the pool's threads: a sanitizer may run one of its own.)
        if (estat.compare(0, 17, "Name:\tescombrada\n") != 0) continue;
        const size_t q = estat.find("SigBlk:");
        ASSERT_NE(q, std::string::npos);
        const unsigned long long mascara = std::stoull(estat.substr(q + 7), nullptr, 16);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                      SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX})
            EXPECT_TRUE(mascara >> (s - 1) & 1) << "thread " << tid << " takes signal " << s;
        for (int s : {SIGSEGV, SIGBUS, SIGFPE})
            EXPECT_FALSE(mascara >> (s - 1) & 1) << "thread " << tid << " holds back fault " << s;
        fils++;
    }
    closedir(tasques);
    EXPECT_GE(fils, 3);
}
#endif

TEST(Escombrada, ElsPuntsDubtososPrenenLAvaluacioEstesa) {
    // The midpoint fields must actually reach the fallback, or they test
    // nothing: the first on rows whose sums are inexact, the second on rows
    // whose sums are exact.
    cadacami([](const Ajustos& a) {
        Escombrador e(a);
        if (e.ajustos.cami == Cami::portable) return;  // the straightforward sweep itself
        // (The plain double sweep counts every row whose sums are exact.)
        struct {
            Cas cas;
            bool exactes;
        } casos[] = {{{"midpunts", 30, 43, 1.0f, midpunts}, false},
                     {{"exactes", 40, 61, 1.2345679f, midpuntsexactes}, true}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.cas.nom);
            std::mt19937 rng(12345);
            preparar(c.cas, rng);
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
            Recompte abans = recomptes(e);
            escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
            EXPECT_EQ(recomptes(e).exactes - abans.exactes, c.exactes ? P.malla.files - 2 : 0);
            EXPECT_GT(recomptes(e).residus - abans.residus, 100);
        }
    });
}

TEST(Escombrada, ElsCampsRealsRarementPrenenLAvaluacioEstesa) {
    // A fast path that sent every residual the long way would still match
    // the straightforward sweep: on the example well into its solve, and
    // on a smooth field, its margins must settle nearly every point.
    cadacami([](const Ajustos& a) {
        Escombrador e(a);
        if (e.ajustos.cami == Cami::portable) return;  // the straightforward sweep itself
        for (const Cas& c : casos()) {
            if (std::string(c.nom) != "exemple" && std::string(c.nom) != "suau") continue;
            SCOPED_TRACE(c.nom);
            std::mt19937 rng(12345);
            preparar(c, rng);
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
            Recompte abans = recomptes(e);
            for (int k = 0; k < 3; k++) escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
            tancarescombrades(e, P.malla, P.X);
            const int64_t punts = recomptes(e).punts - abans.punts;
            EXPECT_EQ(punts, 3 * static_cast<int64_t>(P.malla.files - 2) * (P.malla.cols - 2));
            EXPECT_LE(recomptes(e).residus - abans.residus, punts / 100);
            EXPECT_EQ(recomptes(e).valors - abans.valors, 0);
        }
    });
}

TEST(Escombrada, ElsDosOrdresDelsEmpatsIgualsQueDirecta) {
    // Where the tie rule covers d2, the exact rows test either their
    // bounds or the exactness of their double residual first; each order
    // on its own, on the fields whose rows are exact with such a d2 (the
    // example's d2 has 29 bits, d = 1 one), and every sweep of the default
    // choice between them (which switches within six sweeps: the first
    // sweep of a solve takes one order, the second the other).
    std::vector<Cas> triats;
    for (const Cas& c : casos()) {
        const std::string nom = c.nom;
        if (nom == "exemple" || nom == "empats" || nom == "unitats" || nom == "midpunts" ||
            (nom == "suau" && c.files == 37))
            triats.push_back(c);
    }
    cadacami([&](const Ajustos& a) {
        for (Empats ordre : {Empats::fites, Empats::bessons}) {
            SCOPED_TRACE(ordre == Empats::fites ? "bounds first" : "exact double residual first");
            Ajustos b = a;
            b.empats = ordre;
            Escombrador e(b);
            for (const Cas& c : triats) {
                comparar(e, c, 6);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    });
}

TEST(Escombrada, ElsEmpatsEsDecideixenExactament) {
    // The midpoints of `empats`: rounding the double residual to even at
    // every midpoint (the wrong rule) fails on some of them, which the
    // extended evaluation puts beside the midpoint; the fast sweep takes
    // the extended evaluation exactly for those (rr inexact) and decides
    // the genuine ties itself. (Its residuals against the straightforward
    // sweep's: RapidaIgualQueDirecta.)
    cadacami([](const Ajustos& a) {
        std::mt19937 rng(12345);
        preparar({"empats", 40, 61, 1.0f, empats}, rng);
        int errades = 0, empatsgenuins = 0, inexactes = 0;
        interior([&](int i, int j) {
            if (i % 3 != 0 || i + 1 > P.malla.files - 1 || j % 3 != 0 || j < 9 || j > P.malla.cols - 9)
                return;  // no centre
            const int c = i;
            const float n = P.X[c + 1][j], s = P.X[c - 1][j], f = P.camps.forc[c][j];
            const double rr = std::fma(-1.0, static_cast<double>(f), static_cast<double>(n) + s);
            ASSERT_EQ(rr, static_cast<double>(n) + s) << "the double residual is not on the midpoint";
            const float estesa = residude(n, s, 0.0f, 0.0f, 0.0f, f, P.malla.d);
            if ((c / 3 + j / 3) % 3 == EMPAT) {
                empatsgenuins++;
                EXPECT_EQ(static_cast<float>(rr), estesa) << "a genuine tie rounds to even";
            } else {
                inexactes++;
                errades += static_cast<float>(rr) != estesa;
            }
        });
        EXPECT_GT(empatsgenuins, 50);
        EXPECT_GT(errades, 20) << "the wrong rule should fail on about half the midpoints beside a tie";
        if (a.cami == Cami::portable) return;  // the straightforward sweep itself
        // Both orders of the exact rows' tests (Empats), from the same
        // state.
        const std::unique_ptr<GridField[]> copia = campsnous(1);
        GridField& X0 = copia[0];
        std::memcpy(X0, P.X, sizeof X0);
        for (Empats ordre : {Empats::fites, Empats::bessons}) {
            SCOPED_TRACE(ordre == Empats::fites ? "bounds first" : "exact double residual first");
            std::memcpy(P.X, X0, sizeof P.X);
            Ajustos b = a;
            b.empats = ordre;
            Escombrador e(b);
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
            Recompte abans = recomptes(e);
            escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
            EXPECT_EQ(recomptes(e).exactes - abans.exactes, P.malla.files - 2);
            // The plain double sweep does not take the rule: every
            // midpoint, genuine ties included, goes the long way there.
            if (e.ajustos.cami == Cami::doble) {
                EXPECT_GE(recomptes(e).residus - abans.residus, inexactes + empatsgenuins);
                EXPECT_EQ(recomptes(e).empats - abans.empats, 0);
            } else {
                EXPECT_EQ(recomptes(e).residus - abans.residus, inexactes);
                // With the bounds first every genuine tie is doubtful and
                // the exact double residual decides it; the other order
                // meets only those beside an inexact lane.
                if (ordre == Empats::fites) {
                    EXPECT_EQ(recomptes(e).empats - abans.empats, empatsgenuins);
                } else {
                    EXPECT_LE(recomptes(e).empats - abans.empats, empatsgenuins);
                }
            }
        }
    });
}

TEST(Escombrada, DecisioDePropDelLlindar) {
    // Sums just above and just below 0.001: X zero and one point of forc
    // set (d = 1), so that the sum is that value. On the vector paths the
    // float sum in its order is formed for the floats next to 0.001, which
    // lie within the margin of the double sum, and not for one 1% away.
    const float f001 = 0.001f;
    cadacami([&](const Ajustos& a) {
        Escombrador e(a);
        for (float v : {f001, std::nextafter(f001, 0.0f), std::nextafter(f001, 1.0f), 0.00099f}) {
            reiniciar(3, 20);
            P.malla.d = 1.0f;
            P.camps.forc[2][10] = v;
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
            Recompte abans = recomptes(e);
            EXPECT_EQ(escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid), v > 0.001) << v;
            if (e.ajustos.cami != Cami::portable && e.ajustos.cami != Cami::doble) {
                EXPECT_EQ(recomptes(e).sumes - abans.sumes, v == 0.00099f ? 0 : 1) << v;
            }
        }
    });
}

namespace {

// Whole solves: the example, one that reaches the cap, and NaN and
// infinity in a field of `files` rows, the NaN on row `filanan`.
struct Problema {
    const char* nom;
    int files, cols;
    float d;
    std::function<void()> omplir;
};

std::vector<Problema> solucionsdeprova(int files, int filanan) {
    return {
        {"exemple", 37, 73, 278000.0f,
         [] {
             carregarexemple();
             forcament(P);
         }},
        {"no convergeix", 10, 20, 1.0f,
         [] { interior([](int i, int j) { P.X[i][j] = 1e8f + 8.0f * ((i * 7 + j * 13) % 11); }); }},
        {"nan", files, 30, 100.0f,
         [filanan] {
             interior([](int i, int j) { P.X[i][j] = 1e-9f * static_cast<float>((i * j) % 7); });
             P.X[filanan][9] = NAN_;
         }},
        {"infinit", files, 30, 100.0f,
         [] {
             interior([](int i, int j) { P.X[i][j] = 1e-9f * static_cast<float>((i + j) % 5); });
             P.X[6][20] = INF;
         }},
    };
}

}  // namespace

TEST(Escombrada, SolucionsSenceresIguals) {
    const std::vector<Problema> solucions = solucionsdeprova(12, 5);
    const std::unique_ptr<GridField[]> copies = campsnous(2);
    GridField& X0 = copies[0];
    GridField& Xref = copies[1];
    for (const Problema& s : solucions) {
        SCOPED_TRACE(s.nom);
        reiniciar(s.files, s.cols);
        P.malla.d = s.d;
        s.omplir();
        std::memcpy(X0, P.X, sizeof X0);
        bool okref, okrap;
        std::string tref = sortidasolucio(relaxaciodirecta, &okref);
        int cref = P.comptador;
        std::memcpy(Xref, P.X, sizeof Xref);
        std::memcpy(P.X, X0, sizeof P.X);
        cadacami([&](const Ajustos& a) {
            cadanombredefils(
                a,
                [&](const Ajustos& b, int) {
                    Escombrador e(b);
                    std::memcpy(P.X, X0, sizeof P.X);
                    std::string trap = sortidasolucio(relaxacio, &okrap, e);
                    EXPECT_EQ(okrap, okref);
                    EXPECT_EQ(P.comptador, cref);
                    EXPECT_EQ(trap, tref);
                    EXPECT_EQ(std::memcmp(P.X, Xref, sizeof P.X), 0);
                },
                s.files * s.cols < 1000 ? std::vector<int>{3} : std::vector<int>{1, 2, 3, 64, 0, -1});
        });
    }
}

TEST(Escombrada, BlocsIgualsQueUnaEscombrada) {
    // Whole solves with the bands advancing several sweeps between two
    // meetings: the same sweep count, X, residuals and report as sweeps
    // one at a time, with blocks of fixed sizes and of a size that changes
    // every block, band counts fixed and changing, solves that converge
    // inside a block, that reach the cap, and that meet NaN and infinity.
    const std::vector<Problema> solucions = solucionsdeprova(40, 25);
    const std::unique_ptr<GridField[]> copies = campsnous(3);
    GridField& X0 = copies[0];
    GridField& Xref = copies[1];
    GridField& Rref = copies[2];
    for (const Problema& s : solucions) {
        SCOPED_TRACE(s.nom);
        cadacami([&](const Ajustos& a) {
            if (a.cami == Cami::portable || a.cami == Cami::doble) return;  // one thread: no blocks
            cadanombredefils(a,
                             [&](const Ajustos& b, int) {
                                 reiniciar(s.files, s.cols);
                                 P.malla.d = s.d;
                                 s.omplir();
                                 std::memcpy(X0, P.X, sizeof X0);
                                 bool okref, okbloc;
                                 Ajustos u = b;
                                 u.bloc = 1;
                                 Escombrador eu(u);
                                 const std::string tref = sortidasolucio(relaxacio, &okref, eu);
                                 const int cref = P.comptador;
                                 std::memcpy(Xref, P.X, sizeof Xref);
                                 std::memcpy(Rref, P.camps.resid, sizeof Rref);
                                 for (int k : {2, 3, 8, -1}) {
                                     SCOPED_TRACE("block " + std::to_string(k));
                                     Ajustos c = b;
                                     c.bloc = k;
                                     Escombrador e(c);
                                     std::memcpy(P.X, X0, sizeof P.X);
                                     std::memset(P.camps.resid, 0, sizeof P.camps.resid);
                                     const std::string t = sortidasolucio(relaxacio, &okbloc, e);
                                     EXPECT_EQ(okbloc, okref);
                                     EXPECT_EQ(P.comptador, cref);
                                     EXPECT_EQ(t, tref);
                                     EXPECT_EQ(std::memcmp(P.X, Xref, sizeof P.X), 0);
                                     EXPECT_EQ(std::memcmp(P.camps.resid, Rref, sizeof Rref), 0);
                                     // (A solve of a few sweeps may meet only single sweeps
                                     // where the counts change every sweep.)
                                     if (cref > 20) {
                                         EXPECT_GT(recomptes(e).enblocs, 0);
                                     }
                                 }
                             },
                             {2, 3, -1});
        });
    }
}

TEST(Escombrada, BlocsDecisioDePropDelLlindar) {
    // A solve whose first sweep's sum lies within the margin of 0.001 (one
    // point of X set, d = 1: the sum is nine times it), inside a block of
    // eight: the block is cut at that sweep and the float sum of its
    // residuals decides, as it does for a single sweep.
    cadacami([&](const Ajustos& a) {
        if (a.cami == Cami::portable || a.cami == Cami::doble) return;
        const float nove = 0.001f / 9.0f;
        const std::unique_ptr<GridField[]> X = campsnous(2);
        for (float v : {nove, std::nextafter(nove, 0.0f), std::nextafter(nove, 1.0f)}) {
            SCOPED_TRACE(v);
            std::string text[2];
            int comptador[2];
            Recompte r[2];
            for (int k : {1, 8}) {
                Ajustos b = a;
                b.fils = 3;
                b.bandes = Bandes::maxim;
                b.bloc = k;
                Escombrador e(b);
                reiniciar(40, 30);
                P.malla.d = 1.0f;
                P.X[20][15] = v;
                bool ok;
                text[k > 1] = sortidasolucio(relaxacio, &ok, e);
                comptador[k > 1] = P.comptador;
                r[k > 1] = recomptes(e);
                std::memcpy(X[k > 1], P.X, sizeof P.X);
            }
            EXPECT_EQ(text[1], text[0]);
            EXPECT_EQ(comptador[1], comptador[0]);
            EXPECT_EQ(std::memcmp(X[1], X[0], sizeof X[0]), 0);
            EXPECT_EQ(r[1].sumes, r[0].sumes);
            EXPECT_GT(r[1].sumes, 0);
            EXPECT_GT(r[1].enblocs, 0);
        }
    });
}

TEST(Escombrada, PrevisionsSenceresIguals) {
    // The program against its twin built with the straightforward sweep,
    // with the thread counts and paths of `entorns` (the large forecast: 2
    // steps on 199 x 199 points of 0.4 degrees, a real grid spacing).
    const std::vector<std::string> sols = {""};
    const std::vector<std::string> fils = {"MORVASK_THREADS=1 ", "MORVASK_THREADS=2 ", "MORVASK_THREADS=3 ",
                                           "MORVASK_ISA=avx2 ",  "MORVASK_ISA=doble ", ""};
    struct Pronostic {
        const char* nom;
        std::string txt, respostes;
        std::vector<std::string> entorns;
        int estat = 0;
    } previsions[] = {
        {"exemple", llegirfitxer(EXEMPLES_DIR "/morvask.txt"), "1\n10\n1\ns\nn\n", {"", "MORVASK_THREADS=4 "}},
        {"exemple sense filtre", llegirfitxer(EXEMPLES_DIR "/morvask.txt"), "3\n6\n4\ns\ns\n", sols},
        {"gran", entrada(199, 199, 10.0f, 0.4f), "1\n3\n1\ns\nn\n", fils},
    };
    std::string dos = "40\n-50\n2.5\n25\n-30\n2.5\n";
    for (int i = 1; i <= 25; i++)
        for (int j = 1; j <= 40; j++)
            dos += std::to_string(
                       std::lround(5600 - 2.0 * std::abs(i - 13) * 9 + 50 * std::sin(0.4 * j) * std::cos(0.3 * i))) +
                   "\n";
    std::string noconv = "20\n0\n5\n15\n20\n0.5\n";
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 20; j++) noconv += ((i + j) % 2 ? "6000\n" : "5000\n");
    std::vector<Pronostic> totes(std::begin(previsions), std::end(previsions));
    totes.push_back({"dos hemisferis", dos, "2\n5\n1\nn\ns\ns\ns\n", {"", "MORVASK_THREADS=3 "}});
    totes.push_back({"no convergeix", noconv, "1\n5\n1\ns\ns\n", {"", "MORVASK_THREADS=2 "}, 2});
    auto executa = [](const Pronostic& p, const std::string& programa, std::string* sortida, std::string* dades) {
        std::string dir = directoritemporal();
        escriurefitxer(dir + "/morvask.txt", p.txt);
        escriurefitxer(dir + "/morvask.ctl", llegirfitxer(EXEMPLES_DIR "/morvask.ctl"));
        ASSERT_EQ(executar(dir, programa, p.respostes, sortida, nullptr), p.estat);
        *dades = llegirfitxer(dir + "/morvask.dat");
    };
    for (const Pronostic& p : totes) {
        SCOPED_TRACE(p.nom);
        std::string sortidaref, dadesref;
        executa(p, MORVASK_DIRECTE_BIN, &sortidaref, &dadesref);
        EXPECT_GT(dadesref.size(), 0u);
        for (const std::string& entorn : p.entorns) {
            SCOPED_TRACE(entorn);
            std::string sortida, dades;
            executa(p, entorn + MORVASK_BIN, &sortida, &dades);
            EXPECT_EQ(dades, dadesref);
            EXPECT_EQ(sortida, sortidaref);
        }
    }
}

TEST(Escombrada, CadaVariantEsFaServir) {
    // Every way of the vector kernels to a block's residuals (Variant) is
    // taken on one of the fields of `casos`, in one of the two orders of
    // the tie rule's tests, on each vector path: a variant that no field
    // reaches is tested by nothing. Each row names the field where the
    // variant is met; the common paths' counts also cover every point.
    struct Cobertura {
        Variant variant;
        const char* cas;
        int files;
        Empats ordre;
    } taula[] = {
        {Variant::bloc, "nofinits", 33, Empats::fites},
        {Variant::parell, "exactes", 40, Empats::fites},
        {Variant::parellmigs, "exemple", 37, Empats::fites},
        {Variant::parelllimit, "exemple", 37, Empats::bessons},
        {Variant::blocbessons, "exemple", 37, Empats::bessons},
        {Variant::vorabloc, "exemple", 37, Empats::fites},
        {Variant::dubtosos, "bits", 27, Empats::fites},
        {Variant::migexactes, "midpunts", 64, Empats::fites},
        {Variant::sobrelimit, "unitats", 40, Empats::bessons},
        {Variant::inexactes, "unitats", 40, Empats::bessons},
        {Variant::vora, "midpunts", 64, Empats::bessons},
        {Variant::voradubtosos, "midpunts", 64, Empats::bessons},
    };
    for (int v = 0; v < NVARIANTS; v++) {
        bool present = false;
        for (const Cobertura& c : taula) present = present || static_cast<int>(c.variant) == v;
        EXPECT_TRUE(present) << nomvariant(static_cast<Variant>(v)) << " has no field in the table";
    }
    const Variant comuns[] = {Variant::bloc,        Variant::parell,      Variant::parellmigs,
                              Variant::parelllimit, Variant::blocbessons, Variant::vorabloc};
    const std::vector<Cas> tots = casos();
    for (Cami cami : {Cami::avx2, Cami::avx512}) {
        if (!camipossible(cami)) continue;
        SCOPED_TRACE(nomcami(cami));
        const int N = cami == Cami::avx512 ? 8 : 4;
        for (const Cobertura& c : taula) {
            SCOPED_TRACE(nomvariant(c.variant));
            const Cas* cas = nullptr;
            for (const Cas& k : tots)
                if (std::string(k.nom) == c.cas && k.files == c.files) cas = &k;
            ASSERT_NE(cas, nullptr) << c.cas;
            Ajustos a;
            a.cami = cami;
            a.empats = c.ordre;
            a.fils = 1;
            Escombrador e(a);
            std::mt19937 rng(12345);
            preparar(*cas, rng);
            prepararescombrades(e, P.malla, P.X, P.camps.forc);
            for (int k = 0; k < 3; k++) escombradarapida(e, P.malla, P.X, P.camps.forc, P.camps.resid);
            const Recompte r = recomptes(e);
            EXPECT_GT(recompte(r, c.variant), 0);
            int64_t blocs = 0;
            for (Variant v : comuns) blocs += recompte(r, v);
            EXPECT_GE(blocs * N, r.punts);
            EXPECT_LE(blocs * N, r.punts + 2 * N * r.files);
        }
    }
}
