// The choice of the band count, fed sweep costs of a machine that the
// test makes up: how soon it climbs to the most bands on a quiet machine,
// and how soon it comes back to one when more bands turn slower.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "model/escombrada/triabandes.h"

using namespace morvask::model;

namespace {

// Sweeps by the chooser's counts, each costing cost(bands) nanoseconds
// with every band taking part, until `fins` holds or `limit` nanoseconds
// of sweeping have passed; returns the sweeping time it took.
int64_t escombrar(Triabandes& t, const std::function<int64_t(int)>& cost, const std::function<bool(int)>& fins,
                  int64_t limit) {
    int64_t ns = 0;
    while (ns < limit) {
        const int n = bandesseguents(t);
        if (fins(n)) break;
        mesurar(t, cost(n), 0);
        ns += cost(n);
    }
    return ns;
}

}  // namespace

TEST(Triabandes, PujaDeSeguidaIBaixaQuanElsFilsPerden) {
    Triabandes t;
    iniciartria(t, Bandes::segonsmesura, 8);
    ASSERT_EQ(bandesseguents(t), 1);
    // A quiet machine: each doubling of the bands halves a sweep (16 us on
    // one). Each count wins the moment it has been measured (1 ms of
    // sweeps), so the most bands come within about four such stretches;
    // waiting between the probes took more than twice as long.
    const auto quiet = [](int n) { return int64_t{16000} / n; };
    const int64_t pujada = escombrar(
        t, quiet, [](int n) { return n == 8; }, 100000000);
    EXPECT_EQ(bandesseguents(t), 8);
    EXPECT_LT(pujada, 5000000) << "ns of sweeping before the most bands";
    // It stays there: over the next 50 ms the fewer bands' probes take
    // at most a few per cent of the sweeps.
    int64_t menys = 0, totes = 0;
    escombrar(
        t, quiet,
        [&](int n) {
            totes++;
            menys += n < 8;
            return false;
        },
        50000000);
    EXPECT_LT(menys * 20, totes);
    // The machine turns busy: every band more makes a sweep slower. The
    // fewer bands' next probe wins, and each win tries the next count down
    // at once.
    const auto busy = [](int n) { return int64_t{16000} * n; };
    const int64_t baixada = escombrar(
        t, busy, [](int n) { return n == 1; }, 1000000000);
    EXPECT_EQ(bandesseguents(t), 1);
    EXPECT_LT(baixada, 100000000) << "ns of sweeping before one band";
}
