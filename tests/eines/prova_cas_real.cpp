// A real case end to end: the sample model output shipped with Debian's
// grads package (5 daily global analyses from 2 January 1987), converted
// to NetCDF with CDO, the Northern Hemisphere imported, a 24-hour forecast
// run, and its error against the next day's field reported in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

const std::string MOSTRA = "/usr/share/doc/grads/examples/model.dat";

double rms(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t k = 0; k < a.size(); k++) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s / a.size());
}

TEST(CasReal, PrevisioDe24HoresSobreLaMostraDeGrads) {
    NECESSITA("cdo", "cdo");
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)");
    std::ifstream mostra(MOSTRA);
    if (!mostra) {
        if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") FAIL() << MOSTRA << " is missing";
        GTEST_SKIP() << MOSTRA << " is missing: install grads";
    }
    std::string dir = directoritemporal(), errors, sortida;
    // 72 x 46 points, 0 to 355E by 5 and 90S to 90N by 4; each time holds
    // PS, then U, V, Z, T on 7 levels, Q on 5, TS and P: 36 records.
    escriurefitxer(dir + "/model.ctl",
                   "DSET " + MOSTRA +
                       "\nOPTIONS little_endian\nUNDEF -2.56E33\nTITLE sample model output\n"
                       "XDEF 72 LINEAR 0.0 5.0\nYDEF 46 LINEAR -90.0 4.0\n"
                       "ZDEF 7 LEVELS 1000 850 700 500 300 200 100\nTDEF 5 LINEAR 02JAN1987 1DY\nVARS 8\n"
                       "PS 0 99 Surface Pressure\nU 7 99 U Winds\nV 7 99 V Winds\nZ 7 99 Geopotential Heights\n"
                       "T 7 99 Temperature\nQ 5 99 Specific Humidity\nTS 0 99 Surface Temperature\n"
                       "P 0 99 Precipitation\nENDVARS\n");
    ASSERT_EQ(executar(dir, "cdo -s -f nc import_binary model.ctl model.nc", "", nullptr, &errors), 0) << errors;
    ASSERT_EQ(executar(dir, "cdo -s -f nc sellevel,500 -selname,z model.nc z500.nc", "", nullptr, &errors), 0)
        << errors;

    // The undefined points near 34N 80-90E must be filled for the program.
    for (int dia : {0, 1}) {
        std::string arguments = " --units m --lat 0,90 --fill --time " + std::to_string(dia) + " -o dia" +
                                std::to_string(dia) + ".txt z500.nc";
        ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN + arguments, "", &sortida, &errors), 0) << errors;
        EXPECT_NE(sortida.find("missing points from their neighbours"), std::string::npos) << sortida;
        EXPECT_NE(sortida.find("23 rows from 2 by 4, 72 columns from 0 by 5"), std::string::npos) << sortida;
    }
    AnalisiText dia0 = llegirmalla(llegirfitxer(dir + "/dia0.txt"));
    AnalisiText dia1 = llegirmalla(llegirfitxer(dir + "/dia1.txt"));
    ASSERT_EQ(dia0.z.size(), 23u * 72);
    ASSERT_EQ(dia1.z.size(), 23u * 72);

    // Z at 500 hPa is record 19 of each time: the imported field is that
    // record of the sample, away from the filled points (58N 0E).
    std::vector<float> cru = floatsde(llegirfitxer(MOSTRA).substr(18 * 72 * 46 * 4, 72 * 46 * 4));
    EXPECT_NEAR(dia0.at(15, 1), cru[37 * 72 + 0], 0.051);
    EXPECT_NEAR(dia0.at(15, 1), 5400, 300);

    // 60-minute steps, 25 levels (the analysis and 24 hours), rotation 1x,
    // one hemisphere, keep the filter.
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(dir + "/dia0.txt"));
    ASSERT_EQ(executamorvask(dir, "3\n25\n1\ns\nn\n"), 0);
    std::vector<float> dades = floatsde(llegirfitxer(dir + "/morvask.dat"));
    ASSERT_EQ(dades.size(), 25u * 23 * 72);
    std::vector<double> previsio(dades.end() - 23 * 72, dades.end());
    for (double v : previsio) ASSERT_TRUE(std::isfinite(v));

    double error = rms(previsio, dia1.z), persistencia = rms(dia0.z, dia1.z);
    std::cout << "Real case, 3 January 1987 00Z, 2N to 90N, 72 x 23 points:\n"
              << "  RMS error of the 24-hour forecast:  " << error << " m\n"
              << "  RMS error of persistence:           " << persistencia << " m\n";
    RecordProperty("rms_forecast_m", std::to_string(error));
    RecordProperty("rms_persistence_m", std::to_string(persistencia));
    // A day of real weather moves the field by tens of metres; the
    // forecast must stay within the same order, not blow up.
    EXPECT_GT(persistencia, 20);
    EXPECT_LT(persistencia, 150);
    EXPECT_LT(error, 250);
}

}  // namespace
