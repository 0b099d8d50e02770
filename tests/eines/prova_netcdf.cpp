// morvask-netcdf: the file read back with the NetCDF utilities.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

// The values of one variable as ncdump prints them.
std::vector<double> valors(const std::string& dir, const std::string& fitxer, const std::string& var) {
    std::string sortida;
    executar(dir, "ncdump -v " + var + " " + fitxer, "", &sortida, nullptr);
    size_t k = sortida.find("data:");
    k = sortida.find("\n " + var + " =", k);
    std::vector<double> v;
    if (k == std::string::npos) return v;
    std::string dades = sortida.substr(sortida.find('=', k) + 1);
    dades = dades.substr(0, dades.find(';'));
    for (char& c : dades)
        if (c == ',') c = ' ';
    std::istringstream s(dades);
    double x;
    while (s >> x) v.push_back(x);
    return v;
}

TEST(NetCDF, EscriuElsRegistresQueHiHaAmbElsEixosDeLaRun) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA("ncdump", "netcdf-bin");
    std::string dir = directoritemporal();
    AnalisiText m = llegirmalla(llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    for (double& v : m.z) v += 0.6;
    escriurefitxer(dir + "/morvask.txt", textde(m));
    ASSERT_EQ(executamorvask(dir, "2\n3\n1\ns\nn\n"), 0);  // 30 minutes, 3 levels
    std::string sortida;
    ASSERT_EQ(executar(dir, MORVASK_NETCDF_BIN " --dt 30 z.nc", "", &sortida, nullptr), 0);
    EXPECT_EQ(sortida,
              "z.nc: 3 time levels of 37 x 73, every 30 minutes from 2001-03-12T12:00Z (the descriptor's start)\n");

    std::string capcalera;
    ASSERT_EQ(executar(dir, "ncdump -h z.nc", "", &capcalera, nullptr), 0);
    for (const char* s :
         {"time = 3 ;", "plev = 1 ;", "lat = 37 ;", "lon = 73 ;", "float z(time, plev, lat, lon) ;",
          "plev:standard_name = \"air_pressure\" ;", "plev:units = \"hPa\" ;", "plev:positive = \"down\" ;",
          "plev:axis = \"Z\" ;", "z:units = \"m\" ;", "z:long_name = \"500 hPa geopotential height\" ;",
          "z:standard_name = \"geopotential_height\" ;", "lat:units = \"degrees_north\" ;",
          "lon:units = \"degrees_east\" ;", "time:units = \"minutes since 2001-03-12 12:00:00\" ;",
          ":Conventions = \"CF-1.8\" ;", ":title = \"forecast\" ;"})
        EXPECT_NE(capcalera.find(s), std::string::npos) << s << "\n" << capcalera;
    // The run ends the descriptor's lines in CR LF; none may reach an attribute.
    EXPECT_EQ(capcalera.find('\r'), std::string::npos);
    EXPECT_EQ(capcalera.find("\\r"), std::string::npos);

    EXPECT_EQ(valors(dir, "z.nc", "time"), (std::vector<double>{0, 30, 60}));
    EXPECT_EQ(valors(dir, "z.nc", "plev"), (std::vector<double>{500}));
    std::vector<double> lat = valors(dir, "z.nc", "lat"), lon = valors(dir, "z.nc", "lon");
    ASSERT_EQ(lat.size(), 37u);
    ASSERT_EQ(lon.size(), 73u);
    EXPECT_EQ(lat[0], 0);
    EXPECT_EQ(lat[36], 90);
    EXPECT_EQ(lon[0], -90);
    EXPECT_EQ(lon[32], -10);
    std::vector<double> z = valors(dir, "z.nc", "z");
    ASSERT_EQ(z.size(), 3u * 37 * 73);
    // The first time is the analysis as the run writes it; the others are
    // the run's own records.
    EXPECT_EQ(std::vector<double>(z.begin(), z.begin() + 37 * 73), registreinicial(m));
    std::vector<float> dades = floatsde(llegirfitxer(dir + "/morvask.dat"));
    EXPECT_EQ(std::vector<double>(z.begin() + 37 * 73, z.end()),
              std::vector<double>(dades.begin() + 37 * 73, dades.end()));
}

// The time axis from morvask.run and the flags, and beside the run's
// descriptor the one with the real time axis, the same as morvask-plot's.
TEST(NetCDF, ElTempsDeLaRun) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA("ncdump", "netcdf-bin");
    for (const CasTemps& c : casostemps()) {
        std::string dir = executaambrun(c.run), errors, capcalera, format, delplot;
        ASSERT_EQ(executar(dir, MORVASK_NETCDF_BIN " " + c.arguments + " z.nc", "", nullptr, &errors), 0) << errors;
        EXPECT_EQ(errors, avisosde("morvask-netcdf", c.avisos)) << c.run << c.arguments;
        ASSERT_EQ(executar(dir, "ncdump -h z.nc", "", &capcalera, nullptr), 0);
        EXPECT_NE(capcalera.find("time:units = \"" + c.unitats + "\" ;"), std::string::npos) << capcalera;
        EXPECT_EQ(valors(dir, "z.nc", "time"), c.temps) << c.run << c.arguments;
        // The classic format, which xarray reads without HDF5.
        ASSERT_EQ(executar(dir, "ncdump -k z.nc", "", &format, nullptr), 0);
        EXPECT_EQ(format, "64-bit offset\n");
        std::string temps = llegirfitxer(dir + "/morvask-temps.ctl");
        EXPECT_NE(temps.find("\n" + c.tdef + "\n"), std::string::npos) << c.arguments << "\n" << temps;
        EXPECT_EQ(temps.find('\r'), std::string::npos);
        std::remove((dir + "/morvask-temps.ctl").c_str());
        ASSERT_EQ(executar(dir, MORVASK_PLOT_BIN " --descriptor " + c.arguments, "", nullptr, &delplot), 0) << delplot;
        EXPECT_EQ(llegirfitxer(dir + "/morvask-temps.ctl"), temps) << c.run << c.arguments;
        EXPECT_EQ(delplot, avisosde("morvask-plot", c.avisos)) << c.run << c.arguments;
    }
}

// The level as the readers of upper-air fields see it, and the file read
// back by morvask-import as the run's own analysis.
TEST(NetCDF, ElNivellDe500hPaPerAlsLectors) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)");
    NECESSITA("cdo", "cdo");
    NECESSITA("grads", "grads");
    std::string dir = directoritemporal(), sortida, errors;
    escriurefitxer(dir + "/morvask.txt", exemple("morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "2\n3\n1\ns\nn\n"), 0);
    ASSERT_EQ(executar(dir, MORVASK_NETCDF_BIN " --dt 30 z.nc", "", nullptr, &errors), 0) << errors;
    struct {
        const char* lector;
        std::string ordre, diu;
    } casos[] = {
        {"cdo", "cdo sinfon z.nc", "plev : 500 hPa"},
        {"GrADS", "grads -blc 'sdfopen z.nc'", "LEV set to 500 500"},
    };
    for (auto& c : casos) {
        EXPECT_EQ(executar(dir, c.ordre, "", &sortida, &errors), 0) << c.lector << errors;
        EXPECT_NE(sortida.find(c.diu), std::string::npos) << c.lector << "\n" << sortida;
    }
    // xarray where Debian's python3-xarray and python3-netcdf4 are there.
    if (executar(dir, "/usr/bin/python3 -c 'import xarray, netCDF4'", "", nullptr, nullptr) == 0) {
        EXPECT_EQ(
            executar(dir,
                     "/usr/bin/python3 -c 'import xarray as x; p = x.open_dataset(\"z.nc\", engine=\"netcdf4\").plev; "
                     "print(p.dims, float(p), p.attrs[\"units\"], p.attrs[\"positive\"])'",
                     "", &sortida, &errors),
            0)
            << errors;
        EXPECT_EQ(sortida, "('plev',) 500.0 hPa down\n");
    }
    ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN " --time 2001-03-12T12Z -o de.txt z.nc", "", &sortida, &errors), 0)
        << errors;
    AnalisiText m = llegirmalla(exemple("morvask.txt"));
    AnalisiText llegida = llegirmalla(llegirfitxer(dir + "/de.txt"));
    ASSERT_EQ(llegida.z.size(), m.z.size());
    std::vector<double> esperat = registreinicial(m);
    for (size_t k = 0; k < esperat.size(); k++) ASSERT_NEAR(llegida.z[k], esperat[k], 0.051) << k;
}

TEST(NetCDF, ErrorsClars) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "1\n3\n1\ns\nn\n"), 0);
    escriurefitxer(dir + "/curt.dat", llegirfitxer(dir + "/morvask.dat").substr(0, 4 * 37 * 73 + 4));
    escriurefitxer(dir + "/buit.dat", "");
    escriurefitxer(dir + "/res.ctl", "DSET ^morvask.dat\nTITLE no grid here\n");
    mkdir((dir + "/sensepas").c_str(), 0755);
    escriurefitxer(dir + "/sensepas/morvask.dat", llegirfitxer(dir + "/morvask.dat"));
    escriurefitxer(dir + "/sensepas/morvask.run", "# no time step\nfinal = complet\n");
    struct {
        std::string arguments, missatge;
    } casos[] = {
        {"", "no output file given"},
        {"a.nc b.nc", "a second output file 'b.nc' (see --help)"},
        {"a.nc --dt", "--dt needs a value (see --help)"},
        {"--dt 0 a.nc", "--dt needs a whole number of minutes from 1 to 2147483647, not '0'"},
        {"--dt 7.5 a.nc", "--dt needs a whole number of minutes from 1 to 2147483647, not '7.5'"},
        {"--dt a.nc", "--dt needs a whole number of minutes from 1 to 2147483647, not 'a.nc'"},
        {"--dt 2147483648 a.nc", "--dt needs a whole number of minutes from 1 to 2147483647, not '2147483648'"},
        {"--dt 99999999999999999999 a.nc",
         "--dt needs a whole number of minutes from 1 to 2147483647, not '99999999999999999999'"},
        {"--start 2020-06-13T12:00 a.nc", "--start needs YYYY-MM-DDTHH:MMZ"},
        {"--start 2020-13-13T12:00Z a.nc", "--start needs YYYY-MM-DDTHH:MMZ"},
        {"--dat sensepas/morvask.dat a.nc", "sensepas/morvask.run gives no time step (dtmin = nothing)"},
        {"--bogus a.nc", "unknown option '--bogus' (see --help)"},
        {"--ctl absent.ctl a.nc", "cannot open descriptor absent.ctl"},
        {"--ctl res.ctl a.nc", "res.ctl has no XDEF and YDEF lines"},
        {"--dat absent.dat a.nc", "cannot open data file absent.dat"},
        {"--dat curt.dat a.nc", "curt.dat holds 10808 bytes, not a whole number of 37 x 73 records"},
        {"--dat buit.dat a.nc", "buit.dat is empty"},
        {"/nonexistent/a.nc", "cannot create /nonexistent/a.nc"},
    };
    for (auto& c : casos) {
        std::string errors;
        EXPECT_EQ(executar(dir, MORVASK_NETCDF_BIN " " + c.arguments, "", nullptr, &errors), 1) << c.arguments;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.arguments << ": " << errors;
    }
    std::string ajuda;
    EXPECT_EQ(executar(dir, MORVASK_NETCDF_BIN " --help", "", &ajuda, nullptr), 0);
    EXPECT_NE(ajuda.find("Usage: morvask-netcdf"), std::string::npos);
}

}  // namespace
