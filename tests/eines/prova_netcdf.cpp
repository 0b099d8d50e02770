// morvask-netcdf: the file read back with the NetCDF utilities.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"
#include "io/resum.h"
#include "tools/comu/forma.h"

using namespace morvask::proves;

namespace {

// The values of one variable as ncdump prints them.
std::vector<double> valors(const std::string& dir, const std::string& fitxer, const std::string& var) {
    // Dumps one variable as text and parses the numbers back. The exit status of ncdump is not
    // looked at: if it fails or the variable is absent, the searches end in npos and an empty
    // vector comes back, which the callers' comparisons and size checks then reject.
    std::string sortida;
    executar(dir, "ncdump -v " + var + " " + fitxer, "", &sortida, nullptr);
    size_t k = sortida.find("data:");
    // Starting from "data:" skips the header, where the same name also appears as a dimension or a
    // declaration. The newline and single blank before the name anchor it to the start of a data
    // entry, so "lat" cannot match inside a longer name.
    k = sortida.find("\n " + var + " =", k);
    std::vector<double> v;
    if (k == std::string::npos) return v;
    std::string dades = sortida.substr(sortida.find('=', k) + 1);
    // The entry ends at its semicolon, so " time = 0, 60 ;" leaves just " 0, 60 ".
    dades = dades.substr(0, dades.find(';'));
    // With the commas blanked, the stream extraction below needs only white space between numbers.
    for (char& c : dades)
        if (c == ',') c = ' ';
    // Reading stops at the first token that is no number, such as the "_" ncdump prints for a
    // missing value. The vector is then short, so a caller has to check its size before indexing.
    std::istringstream s(dades);
    double x;
    while (s >> x) v.push_back(x);
    return v;
}

// Makes a real run from the example analysis, converts it with an explicit step, then checks the
// result in layers: the line on standard output, the header, the attributes taken from
// morvask.run, the history, the axes and at last each height.
TEST(NetCDF, EscriuElsRegistresQueHiHaAmbElsEixosDeLaRun) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA("ncdump", "netcdf-bin");
    std::string dir = directoritemporal();
    AnalisiText m = llegirmalla(llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    // The shift happens before the analysis is written, and `m` keeps it, so the first record is
    // later checked against these shifted heights and not those of the shipped example.
    for (double& v : m.z) v += 0.6;
    escriurefitxer(dir + "/morvask.txt", textde(m));
    ASSERT_EQ(executamorvask(dir, "2\n3\n1\ns\nn\n"), 0);  // 30 minutes, 3 levels
    std::string sortida;
    // The steps that produce z.nc use ASSERT, since every check after them reads that file.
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
          ":Conventions = \"CF-1.8\" ;", ":title = \"forecast\" ;",
          ":source = \"morvask " MORVASK_VERSIO_PROJECTE "\" ;"})
        EXPECT_NE(capcalera.find(s), std::string::npos) << s << "\n" << capcalera;
    // Every key of the run's morvask.run as morvask_KEY, of its type: a
    // double always with a point or an exponent, text in quotes.
    const std::set<std::string> reals = {"nf", "lon1", "dlon", "lat1", "dlat"},
                                textos = {"inici", "cami", "escombrades", "final"};
    const auto claus = llegirclaus(llegirfitxer(dir + "/morvask.run"));
    // A floor on the number of keys keeps the loop below from passing on an empty or cut record.
    EXPECT_GE(claus.size(), 18u);
    for (const auto& [clau, valor] : claus) {
        // Builds the text ncdump should print for this key. With nf = 1 the value has neither
        // point nor exponent, so "1." is expected; dtmin = 30 is in neither set and stays "30";
        // final = complet becomes "\"complet\"".
        std::string v = valor;
        if (textos.count(clau))
            v = "\"" + valor + "\"";
        else if (reals.count(clau) && valor.find_first_of(".e") == std::string::npos)
            v += ".";
        // The two tabs in front and the " ;\n" behind make this a match of the whole line, so an
        // expected 3 cannot be satisfied by 30, nor a number by the same digits in quotes.
        EXPECT_NE(capcalera.find("\t\t:morvask_" + clau + " = " + v + " ;\n"), std::string::npos) << clau << capcalera;
    }
    // The history line: the time it was written, then the command.
    const std::string historia = "\t\t:history = \"";
    const size_t on = capcalera.find(historia);
    ASSERT_NE(on, std::string::npos) << capcalera;
    // Takes what lies between the opening quote and the end of the line; the length is the
    // newline's position less the start and the prefix. The closing quote and semicolon stay in,
    // which is why they appear in the comparison of the command below.
    const std::string linia = capcalera.substr(on + historia.size(), capcalera.find('\n', on) - on - historia.size());
    // A stamp like 2020-06-13T12:00:00Z is 20 characters. Only its form is checked, because this
    // run is stamped with the clock; the test that sets SOURCE_DATE_EPOCH checks an exact time.
    EXPECT_TRUE(morvask::eines::ambforma(linia.substr(0, 20), "9999-99-99T99:99:99Z")) << linia;
    EXPECT_EQ(linia.substr(20), " morvask-netcdf --dt 30 z.nc\" ;") << linia;
    // The run ends the descriptor's lines in CR LF; none may reach an attribute.
    EXPECT_EQ(capcalera.find('\r'), std::string::npos);
    // ncdump can print a carriage return as a backslash and an r, so looking for the raw character
    // alone would miss one inside an attribute.
    EXPECT_EQ(capcalera.find("\\r"), std::string::npos);

    // Three levels 30 minutes apart, counted from the start in time:units: 0, 30 and 60.
    EXPECT_EQ(valors(dir, "z.nc", "time"), (std::vector<double>{0, 30, 60}));
    EXPECT_EQ(valors(dir, "z.nc", "plev"), (std::vector<double>{500}));
    std::vector<double> lat = valors(dir, "z.nc", "lat"), lon = valors(dir, "z.nc", "lon");
    ASSERT_EQ(lat.size(), 37u);
    ASSERT_EQ(lon.size(), 73u);
    EXPECT_EQ(lat[0], 0);
    // The ends and one inner point pin the axes to a 2.5 degree grid: 36 steps from 0 reach 90,
    // and 32 steps from -90 reach -10.
    EXPECT_EQ(lat[36], 90);
    EXPECT_EQ(lon[0], -90);
    EXPECT_EQ(lon[32], -10);
    std::vector<double> z = valors(dir, "z.nc", "z");
    // One record is 37 x 73 = 2701 values, so 8103 in all. This must hold before the iterator
    // arithmetic below, which would otherwise run past the end.
    ASSERT_EQ(z.size(), 3u * 37 * 73);
    // The first time is the analysis as the run writes it; the others are
    // the run's own records.
    EXPECT_EQ(std::vector<double>(z.begin(), z.begin() + 37 * 73), registreinicial(m));
    std::vector<float> dades = floatsde(llegirfitxer(dir + "/morvask.dat"));
    // Both sides skip the first record. The equality is exact, with no tolerance, so it relies on
    // the decimals ncdump prints being the very values of the stored floats.
    EXPECT_EQ(std::vector<double>(z.begin() + 37 * 73, z.end()),
              std::vector<double>(dades.begin() + 37 * 73, dades.end()));
}

// The time axis from morvask.run and the flags, and beside the run's
// descriptor the one with the real time axis, the same as morvask-plot's.
TEST(NetCDF, ElTempsDeLaRun) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA("ncdump", "netcdf-bin");
    for (const CasTemps& c : casostemps()) {
        // Each case gets a run folder of its own, made from the case's morvask.run text, so no
        // descriptor or z.nc is left over from the case before.
        std::string dir = executaambrun(c.run), errors, capcalera, format, delplot;
        ASSERT_EQ(executar(dir, MORVASK_NETCDF_BIN " " + c.arguments + " z.nc", "", nullptr, &errors), 0) << errors;
        // The whole of standard error is compared, so a missing warning and an extra one both
        // fail.
        EXPECT_EQ(errors, avisosde("morvask-netcdf", c.avisos)) << c.run << c.arguments;
        ASSERT_EQ(executar(dir, "ncdump -h z.nc", "", &capcalera, nullptr), 0);
        EXPECT_NE(capcalera.find("time:units = \"" + c.unitats + "\" ;"), std::string::npos) << capcalera;
        EXPECT_EQ(valors(dir, "z.nc", "time"), c.temps) << c.run << c.arguments;
        // The classic format, which xarray reads without HDF5.
        ASSERT_EQ(executar(dir, "ncdump -k z.nc", "", &format, nullptr), 0);
        EXPECT_EQ(format, "64-bit offset\n");
        // This descriptor was written by morvask-netcdf as it made z.nc; its text is kept to
        // compare with what morvask-plot writes.
        std::string temps = llegirfitxer(dir + "/morvask-temps.ctl");
        EXPECT_NE(temps.find("\n" + c.tdef + "\n"), std::string::npos) << c.arguments << "\n" << temps;
        EXPECT_EQ(temps.find('\r'), std::string::npos);
        // Both programs write to the same name. Without removing the first file, a morvask-plot
        // that wrote nothing would still pass the comparison below.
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
    // Each row is a command line and a fragment its standard output must hold; the reader's name
    // serves only to label a failure.
    struct {
        const char* lector;
        std::string ordre, diu;
    } casos[] = {
        {"cdo", "cdo sinfon z.nc", "plev : 500 hPa"},
        {"GrADS", "grads -blc 'sdfopen z.nc'", "LEV set to 500 500"},
        // Not the history: cdo 2.1's showattribute fails on one of some lengths.
        {"cdo", "cdo -s showattribute,'morvask_*' z.nc",
         "   morvask_dtmin = 30\n   morvask_nintervals = 3\n   morvask_nf = 1.\n"},
    };
    for (auto& c : casos) {
        // EXPECT and not ASSERT, so that one reader failing does not hide the result of the
        // others.
        EXPECT_EQ(executar(dir, c.ordre, "", &sortida, &errors), 0) << c.lector << errors;
        EXPECT_NE(sortida.find(c.diu), std::string::npos) << c.lector << "\n" << sortida;
    }
    // xarray where Debian's python3-xarray and python3-netcdf4 are there.
    if (executar(dir, "/usr/bin/python3 -c 'import xarray, netCDF4'", "", nullptr, nullptr) == 0) {
        // The dimension must survive with length one: p.dims still names plev, and float(p) works
        // only on a single value.
        EXPECT_EQ(
            executar(dir,
                     "/usr/bin/python3 -c 'import xarray as x; p = x.open_dataset(\"z.nc\", engine=\"netcdf4\").plev; "
                     "print(p.dims, float(p), p.attrs[\"units\"], p.attrs[\"positive\"])'",
                     "", &sortida, &errors),
            0)
            << errors;
        EXPECT_EQ(sortida, "('plev',) 500.0 hPa down\n");
        // Printing the type beside the value shows that the attributes keep their types: dtmin
        // arrives as int32, nf as float64 and final as str, not all of them as text.
        EXPECT_EQ(
            executar(dir,
                     "/usr/bin/python3 -c 'import xarray as x; a = x.open_dataset(\"z.nc\", engine=\"netcdf4\").attrs; "
                     "print(*(type(a[k]).__name__ + \" \" + str(a[k]) for k in "
                     "(\"morvask_dtmin\", \"morvask_nf\", \"morvask_final\")))'",
                     "", &sortida, &errors),
            0)
            << errors;
        EXPECT_EQ(sortida, "int32 30 float64 1.0 str complet\n");
    }
    // The time asked for is the start of the file's axis, so this picks the first record, the
    // analysis.
    ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN " --time 2001-03-12T12Z -o de.txt z.nc", "", &sortida, &errors), 0)
        << errors;
    AnalisiText m = llegirmalla(exemple("morvask.txt"));
    AnalisiText llegida = llegirmalla(llegirfitxer(dir + "/de.txt"));
    ASSERT_EQ(llegida.z.size(), m.z.size());
    std::vector<double> esperat = registreinicial(m);
    // The imported text carries one decimal, so rounding moves a height by up to 0.05; the extra
    // 0.001 covers floating-point noise at the edge.
    for (size_t k = 0; k < esperat.size(); k++) ASSERT_NEAR(llegida.z[k], esperat[k], 0.051) << k;
}

// A run of 2 records on 3 x 3 points in the new folder `dir`, beside it
// the morvask.run `run` (none when empty).
void runpetita(const std::string& dir, const std::string& run) {
    // Makes only the last folder of the path, so the parent has to exist already.
    mkdir(dir.c_str(), 0755);
    // The axes come out as longitudes 10, 15, 20 and latitudes 40, 42.5, 45. TDEF claims 900 times
    // while the data hold 2 records, so a reader has to take the number of times from the size of
    // the data.
    escriurefitxer(
        dir + "/morvask.ctl",
        "DSET ^morvask.dat\nTITLE petita\nUNDEF -9999\nXDEF 3 LINEAR 10.0 5.0\nYDEF 3 LINEAR 40.0 2.5\n"
        "ZDEF 1 LEVELS 500\nTDEF 900 LINEAR 12Z12mar2001 1hr\nVARS 1\nZ 1 99 altura geopotencial de 500 hPa\n"
        "ENDVARS\n");
    std::string dades;
    for (float z : {5500.f, 5510.5f, 5520.f, 5530.f, 5540.25f, 5550.f, 5560.f, 5570.f, 5580.f, 5501.f, 5511.f, 5521.f,
                    5531.f, 5541.f, 5551.f, 5561.f, 5571.f, 5581.75f}) {
        // Copies the bits of the float and writes them lowest byte first, whatever the byte order
        // of the host. For example 5500 is 0x45ABE000 and goes out as 00 E0 AB 45.
        uint32_t u;
        std::memcpy(&u, &z, 4);
        for (int k = 0; k < 4; k++) dades += static_cast<char>(u >> (8 * k) & 0xff);
    }
    escriurefitxer(dir + "/morvask.dat", dades);
    if (!run.empty()) escriurefitxer(dir + "/morvask.run", run);
}

// That run's file as morvask-netcdf wrote it before it carried the run's
// record (its morvask.run: dtmin = 60, inici = 2020-06-13T12:00Z).
const char* ANTIC = R"(netcdf z {
dimensions:
	time = 2 ;
	plev = 1 ;
	lat = 3 ;
	lon = 3 ;
variables:
	double time(time) ;
		time:standard_name = "time" ;
		time:units = "minutes since 2020-06-13 12:00:00" ;
		time:calendar = "standard" ;
		time:axis = "T" ;
	double plev(plev) ;
		plev:standard_name = "air_pressure" ;
		plev:long_name = "pressure" ;
		plev:units = "hPa" ;
		plev:positive = "down" ;
		plev:axis = "Z" ;
	double lat(lat) ;
		lat:standard_name = "latitude" ;
		lat:long_name = "latitude" ;
		lat:units = "degrees_north" ;
		lat:axis = "Y" ;
	double lon(lon) ;
		lon:standard_name = "longitude" ;
		lon:long_name = "longitude" ;
		lon:units = "degrees_east" ;
		lon:axis = "X" ;
	float z(time, plev, lat, lon) ;
		z:standard_name = "geopotential_height" ;
		z:long_name = "500 hPa geopotential height" ;
		z:units = "m" ;

// global attributes:
		:Conventions = "CF-1.8" ;
		:title = "petita" ;
		:source = "morvask barotropic vorticity forecast, 500 hPa" ;
		:comment = "time step 60 minutes; the first time is the analysis" ;
data:

 time = 0, 60 ;

 plev = 500 ;

 lat = 40, 42.5, 45 ;

 lon = 10, 15, 20 ;

 z =
  5500, 5510.5, 5520,
  5530, 5540.25, 5550,
  5560, 5570, 5580,
  5501, 5511, 5521,
  5531, 5541, 5551,
  5561, 5571, 5581.75 ;
}
)";

// The text of a CDL without its global attributes.
std::string senseglobals(const std::string& cdl) {
    // Cuts from the global attributes' heading up to "data:", keeping both sides. A text without
    // the heading comes back whole. One that has the heading needs its data section too, as substr
    // throws when "data:" is not found.
    size_t a = cdl.find("// global attributes:\n"), b = cdl.find("data:\n");
    return a == std::string::npos || b < a ? cdl : cdl.substr(0, a) + cdl.substr(b);
}

// The run's record and the command in the global attributes, typed; the
// rest of the file is what it was before them, and reads back the same.
TEST(NetCDF, LaRunIOrdreEnElsAtributsGlobals) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)");
    NECESSITA("ncdump", "netcdf-bin");
    NECESSITA("ncgen", "netcdf-bin");
    std::string dir = directoritemporal(), errors, cdl;
    // Known keys of their type or not, keys of another program, a key
    // given twice (the last value, the first place) and one that is no name.
    runpetita(dir + "/run d'u",
              "# the record\ndtmin = 60\nnf = 0.5\nlon1 = 10\ncols = 3\nfiles = 3\nfils = many\n"
              "inici = 2020-06-13T12:00Z\nnova = -7\ngran = 3000000000\npes = 1.5e3\nhexa = 0x10\ninf = inf\na b = 1\n"
              "escombrades =\nnova = 8\nfinal = complet\n");
    // The command as a shell reads it back.
    const std::string ordre = R"(morvask-netcdf --ctl 'run d'\''u/morvask.ctl' z.nc)";
    // This count of seconds is 2020-06-13T12:00:00Z. Fixing the time of writing makes the history
    // line predictable and lets two files written at different moments be equal byte for byte.
    const std::string epoca = "SOURCE_DATE_EPOCH=1592049600 ";
    // The shell gets the path in double quotes here, while the history is expected in single
    // quotes: it is rebuilt from the arguments and not copied from the typed line.
    ASSERT_EQ(executar(dir, epoca + MORVASK_NETCDF_BIN " --ctl \"run d'u/morvask.ctl\" z.nc", "", nullptr, &errors), 0);
    EXPECT_EQ(
        errors,
        "morvask-netcdf: warning: morvask.run: the key 'a b' is left out of the file's attributes: a key there is "
        "letters, digits and _\n");
    ASSERT_EQ(executar(dir, "ncdump z.nc", "", &cdl, nullptr), 0);
    // ncdump writes ' as \' and \ as \\.
    const std::string globals = R"(// global attributes:
		:Conventions = "CF-1.8" ;
		:title = "petita" ;
		:source = "morvask 1.0.0" ;
		:comment = "time step 60 minutes; the first time is the analysis" ;
		:history = "2020-06-13T12:00:00Z morvask-netcdf --ctl \'run d\'\\\'\'u/morvask.ctl\' z.nc" ;
		:morvask_dtmin = 60 ;
		:morvask_nf = 0.5 ;
		:morvask_lon1 = 10. ;
		:morvask_cols = 3 ;
		:morvask_files = 3 ;
		:morvask_fils = "many" ;
		:morvask_inici = "2020-06-13T12:00Z" ;
		:morvask_nova = 8 ;
		:morvask_gran = 3000000000. ;
		:morvask_pes = 1500. ;
		:morvask_hexa = "0x10" ;
		:morvask_inf = "inf" ;
		:morvask_escombrades = "" ;
		:morvask_final = "complet" ;
data:
)";
    // Matched as one block up to "data:", so order counts and nothing may follow final. nova is
    // given as -7 and then 8: the 8 stands in the first one's place. 3000000000 is above
    // 2147483647, the largest int, so it becomes a double, while many, 0x10 and inf stay text.
    EXPECT_NE(cdl.find(globals), std::string::npos) << cdl;
    EXPECT_EQ(senseglobals(cdl), senseglobals(ANTIC));

    // The history's command, run again, writes the same file.
    const std::string fet = llegirfitxer(dir + "/z.nc");
    escriurefitxer(dir + "/torna.sh", ordre + "\n");
    // The old file must go first, or a rerun that wrote nothing would compare equal to itself.
    std::remove((dir + "/z.nc").c_str());
    // The history names the program without a path, so a link in bin, put first in PATH, lets the
    // shell find it. The relative bin works because the command runs in `dir`.
    ASSERT_EQ(executar(dir, "mkdir bin && ln -s " MORVASK_NETCDF_BIN " bin/ && PATH=bin:$PATH " + epoca + "sh torna.sh",
                       "", nullptr, &errors),
              0)
        << errors;
    EXPECT_EQ(llegirfitxer(dir + "/z.nc"), fet);

    // The file of before and this one read back as the same analysis.
    escriurefitxer(dir + "/antic.cdl", ANTIC);
    // Built in the same 64-bit offset format that morvask-netcdf writes, so the two imports differ
    // only in the global attributes.
    ASSERT_EQ(executar(dir, "ncgen -k '64-bit offset' -o antic.nc antic.cdl", "", nullptr, &errors), 0) << errors;
    for (const char* nc : {"antic", "z"}) {
        mkdir((dir + "/de" + nc).c_str(), 0755);
        ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN " --time 1 -o de" + std::string(nc) + "/morvask.txt " + nc + ".nc",
                           "", nullptr, &errors),
                  0)
            << errors;
    }
    for (const char* f : {"/morvask.txt", "/morvask.inici"})
        EXPECT_EQ(llegirfitxer(dir + "/dez" + f), llegirfitxer(dir + "/deantic" + f)) << f;
    // 5581.75 is the last value of the second record, rounded to one decimal. The first record
    // goes no higher than 5580, so finding it shows that --time 1 took the second time.
    EXPECT_NE(llegirfitxer(dir + "/dez/morvask.txt").find("5581.8"), std::string::npos);

    // A run of an older program, without morvask.run: the history, and no key.
    runpetita(dir + "/vella", "");
    // There is no morvask.run here to give a step, hence the explicit --dt.
    ASSERT_EQ(executar(dir + "/vella", MORVASK_NETCDF_BIN " --dt 60 v.nc", "", nullptr, &errors), 0) << errors;
    ASSERT_EQ(executar(dir + "/vella", "ncdump -h v.nc", "", &cdl, nullptr), 0);
    EXPECT_NE(cdl.find(":history = \""), std::string::npos) << cdl;
    // The closing brace straight after the history shows that no attribute follows it.
    EXPECT_NE(cdl.find(" morvask-netcdf --dt 60 v.nc\" ;\n}"), std::string::npos) << cdl;
    // The underscore matters: the history itself holds "morvask-netcdf", with a hyphen, and must
    // not count as a key.
    EXPECT_EQ(cdl.find("morvask_"), std::string::npos) << cdl;
    // A record far beyond any run's: its first keys, and one line for
    // those that are no name.
    std::string moltes = "dtmin = 60\nx y = 1\n";
    // With dtmin this makes 1002 well-formed keys, so the first 1000 are dtmin and k1 to k999. The
    // names 'x y' and 'z/z' take no place among them, and 'z/z' is still counted in the warning
    // though it comes after the limit.
    for (int k = 1; k <= 1001; k++) moltes += "k" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    runpetita(dir + "/moltes", moltes + "z/z = 2\n");
    ASSERT_EQ(executar(dir + "/moltes", MORVASK_NETCDF_BIN " m.nc", "", nullptr, &errors), 0) << errors;
    EXPECT_EQ(
        errors,
        "morvask-netcdf: warning: morvask.run has more than 1000 keys: those after the first 1000 are left out of "
        "the file's attributes\nmorvask-netcdf: warning: morvask.run: 2 keys, the first 'x y', are left out of "
        "the file's attributes: a key there is letters, digits and _\n");
    ASSERT_EQ(executar(dir + "/moltes", "ncdump -h m.nc", "", &cdl, nullptr), 0);
    size_t n = 0;
    // Restarting one character further on counts each attribute once; the colon in front keeps
    // other uses of the name out.
    for (size_t k = cdl.find(":morvask_"); k != std::string::npos; k = cdl.find(":morvask_", k + 1)) n++;
    EXPECT_EQ(n, 1000u);
    EXPECT_NE(cdl.find(":morvask_k999 = 999 ;\n}"), std::string::npos);
    // A time of writing that is no count of seconds is refused.
    EXPECT_EQ(
        executar(dir + "/vella", "SOURCE_DATE_EPOCH=1e9 " MORVASK_NETCDF_BIN " --dt 60 v.nc", "", nullptr, &errors), 1);
    EXPECT_NE(errors.find("SOURCE_DATE_EPOCH=1e9 is not a count of seconds"), std::string::npos) << errors;
}

// Each bad command line or input must end with exit status 1 and a message that names the culprit.
// The files prepared first each break one thing, beside a good run that serves the other cases.
TEST(NetCDF, ErrorsClars) {
    NECESSITA(EINA(MORVASK_NETCDF_BIN, "morvask-netcdf"), "libnetcdf-dev (then rebuild)");
    std::string dir = directoritemporal();
    escriurefitxer(dir + "/morvask.txt", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.txt"));
    ASSERT_EQ(executamorvask(dir, "1\n3\n1\ns\nn\n"), 0);
    // One full record is 4 x 37 x 73 = 10804 bytes; the 4 bytes more give the 10808 of the
    // expected message.
    escriurefitxer(dir + "/curt.dat", llegirfitxer(dir + "/morvask.dat").substr(0, 4 * 37 * 73 + 4));
    escriurefitxer(dir + "/buit.dat", "");
    escriurefitxer(dir + "/res.ctl", "DSET ^morvask.dat\nTITLE no grid here\n");
    mkdir((dir + "/sensepas").c_str(), 0755);
    escriurefitxer(dir + "/sensepas/morvask.dat", llegirfitxer(dir + "/morvask.dat"));
    // The record lies beside its own copy of the data, so --dat pointing into this folder must
    // pick up this one, without dtmin, and not the good one in `dir`.
    escriurefitxer(dir + "/sensepas/morvask.run", "# no time step\nfinal = complet\n");
    // The --dt rows stand on the edges of the range: 0 is just below it, 2147483648 just above,
    // and the twenty nines overflow even 64 bits, so the digits must not wrap into a valid number.
    // In "--dt a.nc" the file name is taken as the option's value.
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
        // Only a fragment is looked for, so the text around it may change without breaking the
        // test.
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.arguments << ": " << errors;
    }
    std::string ajuda;
    // Asking for help is no error: it exits with 0 and prints to standard output, where the cases
    // above use standard error.
    EXPECT_EQ(executar(dir, MORVASK_NETCDF_BIN " --help", "", &ajuda, nullptr), 0);
    EXPECT_NE(ajuda.find("Usage: morvask-netcdf"), std::string::npos);
}

}  // namespace
