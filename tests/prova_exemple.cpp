/*
 * Runs the example generator in a temporary directory and requires its output to match the stored
 * morvask.txt byte for byte. The same text is then parsed into one flat list, whose header,
 * whole-metre heights and row means are checked for a plausible field: high in the tropics,
 * falling towards the pole, with a local low.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ajuda.h"

using namespace morvask::proves;

TEST(Exemple, ElGeneradorRefaLesDadesDelRepositori) {
    std::string dir = directoritemporal();
    ASSERT_EQ(executar(dir, std::string(GENEXEMPLE_BIN) + " nou.txt", "", nullptr, nullptr), 0);
    std::string nou = llegirfitxer(dir + "/nou.txt");
    EXPECT_EQ(nou, llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));

    std::istringstream s(nou);
    std::vector<double> v;
    std::string token;
    while (s >> token) {
        ASSERT_EQ(token.find_first_not_of("-0123456789."), std::string::npos) << token;
        v.push_back(std::stod(token));
    }
    // Must stop the test on failure, because z below indexes v without a bounds check.
    ASSERT_EQ(v.size(), 6u + 37 * 73);
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 6), (std::vector<double>{73, -90, 2.5, 37, 0, 2.5}));
    // Rows and columns count from 1, after the six header values: z(17, 33) is v[6 + 16 * 73 + 32]
    // = v[1206].
    auto z = [&](int i, int j) { return v[6 + (i - 1) * 73 + (j - 1)]; };
    auto mitjana = [&](int i) {
        double m = 0;
        for (int j = 1; j <= 73; j++) m += z(i, j);
        return m / 73;
    };
    for (size_t k = 6; k < v.size(); k++) ASSERT_EQ(v[k], static_cast<long>(v[k]));  // whole metres
    EXPECT_NEAR(mitjana(1), 5850, 20);                                               // tropics
    EXPECT_NEAR(mitjana(37), 5100, 20);                                              // pole
    for (int i = 2; i <= 37; i++) EXPECT_LT(mitjana(i), mitjana(i - 1) + 1);
    // The cut-off low at 40N 10W (row 17, column 33) lies well below
    // its latitude's mean.
    EXPECT_LT(z(17, 33), mitjana(17) - 150);
}
