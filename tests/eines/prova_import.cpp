// morvask-import on small NetCDF files that the test writes with ncgen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

// Rounding to a tenth can move a height by 0.05, and altura's values end in .25 at whole multiples
// of 10 degrees of longitude, so they meet that worst case: 5200.25 is 0.05 from both 5200.2 and
// 5200.3. The extra 0.001 absorbs float storage and conversion.
const double DECIMA = 0.051;

// True for whatever stat can reach, directories and devices included; a failure of any kind counts
// as absent.
bool existeix(const std::string& cami) {
    struct stat e;
    return stat(cami.c_str(), &e) == 0;
}  // morvask.txt holds tenths of a metre

// Twelve digits matter here: at the stream's default of six, the time 1592049600 would be written
// as 1.59205e+09 and name another instant.
std::string llista(const std::vector<double>& v) {
    std::ostringstream s;
    s.precision(12);
    for (size_t k = 0; k < v.size(); k++) s << (k ? ", " : "") << v[k];
    return s.str();
}

// A negative pas gives a descending axis: rang(60, -10, 5) is 60, 50, 40, 30, 20. Each value is
// computed from k instead of by repeated addition, so rounding does not build up over the 30000
// values of the largest axis.
std::vector<double> rang(double inici, double pas, int n) {
    std::vector<double> v;
    for (int k = 0; k < n; k++) v.push_back(inici + k * pas);
    return v;
}

// Linear on purpose, so tests can work out any point and the mean of symmetric neighbours. Ten
// degrees of latitude add 100 and ten of longitude add 1, so swapped axes show up; each time index
// adds 100. altura(2, 20, 0) is 5400.25.
double altura(int t, double lat, double lon) { return 5000 + 10 * lat + lon / 10 + 100 * t + 0.25; }

// A NetCDF file (as CDL) with z(time, lat, lon); `atributs` are extra
// lines for z, `valor` gives z at (time, lat, lon).
struct Fitxer {
    // Written to the file in the order given, so a north to south file is made by passing
    // descending latitudes.
    std::vector<double> lats, lons;
    // Number of times. With ambtemps false it has to stay 1, because cdl() writes one whole field
    // per time and z would then have room for just one.
    int temps = 1;
    std::string tipus = "float", atributs = "z:units = \"m\" ;";
    std::string atributstemps = "time:units = \"hours since 2000-01-01\" ;";
    // Values of the time axis, in the units of atributstemps. cdl() takes the first `temps` of
    // them and continues with 6 * k if there are too few: five times give 0, 6, 12, 18, 24.
    std::vector<double> temps_ = rang(0, 6, 3);
    bool ambtemps = true;
    // Gives the number as stored, before any scale_factor, add_offset or change of units is
    // applied, so a test of packed data has to return packed values.
    std::function<double(int, double, double)> valor = altura;
    Fitxer(std::vector<double> la, std::vector<double> lo, int t = 1) : lats(la), lons(lo), temps(t) {}
    std::string cdl() const {
        std::ostringstream s;
        s.precision(12);
        // The min keeps the end iterator inside temps_ when more times are asked for than it
        // holds; the loop below adds the rest.
        std::vector<double> t(temps_.begin(), temps_.begin() + std::min<size_t>(temps, temps_.size()));
        for (int k = t.size(); k < temps; k++) t.push_back(6 * k);
        s << "netcdf f {\ndimensions:\n"
          << (ambtemps ? " time = " + std::to_string(temps) + " ;\n" : "") << " lat = " << lats.size()
          << " ;\n lon = " << lons.size() << " ;\nvariables:\n"
          << (ambtemps ? " double time(time) ;\n  " + atributstemps + "\n" : "")
          << " double lat(lat) ;\n  lat:units = \"degrees_north\" ;\n"
          << " double lon(lon) ;\n  lon:units = \"degrees_east\" ;\n " << tipus
          << (ambtemps ? " z(time, lat, lon) ;\n  " : " z(lat, lon) ;\n  ") << atributs << "\ndata:\n";
        if (ambtemps) s << " time = " << llista(t) << " ;\n";
        s << " lat = " << llista(lats) << " ;\n lon = " << llista(lons) << " ;\n z = ";
        std::vector<double> z;
        // CDL lists values with the last dimension varying fastest, so the nesting has to follow
        // z(time, lat, lon). Another order would still be accepted by ncgen but put heights at the
        // wrong points.
        for (int k = 0; k < temps; k++)
            for (double la : lats)
                for (double lo : lons) z.push_back(valor(k, la, lo));
        s << llista(z) << " ;\n}\n";
        return s.str();
    }
};

// What one run of morvask-import left behind: exit status, both output streams, the text of
// morvask.inici and the parsed morvask.txt. Tests take an empty inici to mean that no such file
// was written.
struct Resultat {
    int estat;
    std::string sortida, errors, inici;
    AnalisiText malla;
};

// Turns the CDL into f.nc with ncgen, runs the tool on it in the same directory and reads the
// results back. Pass dir when files must be there beforehand or be looked at afterwards. It reads
// morvask.txt and morvask.inici from dir itself, so a test that sends output elsewhere with -o
// must read that place on its own.
Resultat importa(const std::string& cdl, const std::string& arguments, std::string dir = "") {
    if (dir.empty()) dir = directoritemporal();
    escriurefitxer(dir + "/f.cdl", cdl);
    Resultat r;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns a Resultat.
    EXPECT_EQ(executar(dir, "ncgen -o f.nc f.cdl", "", nullptr, &r.errors), 0) << r.errors;
    // The line goes through a shell, so arguments may carry quotes, as in --stride ' 2'.
    // MORVASK_IMPORT_BIN has to be a string literal for the joining with " " to compile.
    r.estat = executar(dir, MORVASK_IMPORT_BIN " " + arguments + " f.nc", "", &r.sortida, &r.errors);
    r.malla = llegirmalla(llegirfitxer(dir + "/morvask.txt"));
    r.inici = llegirfitxer(dir + "/morvask.inici");
    return r;
}

// Expands to two statements, the last one closed by the caller's semicolon, so it belongs at the
// top of a test body and not under an if without braces.
#define NECESSITA_IMPORT()                                                                 \
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)"); \
    NECESSITA("ncgen", "netcdf-bin")

TEST(Import, LatitudsDeNordASudIUnTempsTriat) {
    NECESSITA_IMPORT();
    // Latitudes run 60 down to 20 in the file, while the grid is expected to start at 20 with a
    // positive step, so the rows must come out reversed.
    Fitxer f(rang(60, -10, 5), rang(0, 10, 5), 3);
    // The index counts from 0, so 2 is the third time and its heights are 200 above those of the
    // first.
    Resultat r = importa(f.cdl(), "--time 2");
    ASSERT_EQ(r.estat, 0) << r.errors;
    AnalisiText& m = r.malla;
    // The header is compared as one vector (columns, first longitude, step, rows, first latitude,
    // step), so a failure prints all six numbers together.
    EXPECT_EQ(std::vector<double>({double(m.cols), m.lon0, m.dlon, double(m.files), m.lat0, m.dlat}),
              std::vector<double>({5, 0, 10, 5, 20, 10}));
    // Checked with ASSERT before at() is used, since indexing a grid of another size would make
    // the comparisons below meaningless.
    ASSERT_EQ(m.z.size(), 25u);
    for (int i = 1; i <= 5; i++)
        for (int j = 1; j <= 5; j++)
            EXPECT_NEAR(m.at(i, j), altura(2, 20 + 10 * (i - 1), 10 * (j - 1)), DECIMA) << i << " " << j;
}

// --time as a date picks the time that has it, in either form.
TEST(Import, UnTempsTriatPerLaData) {
    NECESSITA_IMPORT();
    // The default axis of 0, 6 and 12 hours since 2000-01-01 gives the times 00Z, 06Z and 12Z that
    // the cases below ask for.
    Fitxer f(rang(20, 10, 3), rang(0, 10, 3), 3);
    struct {
        std::string temps;
        int estat, index;
        std::string missatge;
    } casos[] = {
        {"2000-01-01T12Z", 0, 2, ""},
        {"2000-01-01T06:00Z", 0, 1, ""},
        {"2000-01-01T00Z", 0, 0, ""},
        {"2000-01-02T00Z", 1, 0,
         "morvask-import: --time 2000-01-02T00:00Z: f.nc has no such time (its 3 times run from 2000-01-01T00:00Z to "
         "2000-01-01T12:00Z)\n"},
        {"2000-13-01T00Z", 1, 0,
         "morvask-import: --time needs an index or a time such as 1987-01-03T00Z, not '2000-13-01T00Z'\n"},
        {"2000-01-01", 1, 0,
         "morvask-import: --time needs an index or a time such as 1987-01-03T00Z, not '2000-01-01'\n"},
    };
    for (auto& c : casos) {
        Resultat r = importa(f.cdl(), "--time " + c.temps);
        EXPECT_EQ(r.estat, c.estat) << c.temps << r.errors;
        // A refused time is judged by the whole of stderr, and there is no grid to look at, so the
        // case ends here.
        if (c.estat) {
            EXPECT_EQ(r.errors, c.missatge);
            continue;
        }
        ASSERT_EQ(r.malla.z.size(), 9u) << c.temps;
        // One point is enough to tell the times apart: it is 5200.25, 5300.25 or 5400.25 for index
        // 0, 1 or 2.
        EXPECT_NEAR(r.malla.at(1, 1), altura(c.index, 20, 0), DECIMA) << c.temps;
        EXPECT_EQ(r.inici, "inici = 2000-01-01T" + std::string(c.index == 2 ? "12" : c.index ? "06" : "00") + ":00Z\n");
    }
}

// The time of the analysis, for the run to record; one the tool cannot
// place on the calendar leaves no file and a warning.
TEST(Import, LHoraDeLAnalisi) {
    NECESSITA_IMPORT();
    // The first three cases reach this same instant from different units and origins: 1055844
    // hours are 43993.5 days after 1900-01-01, and 12.25 days after 1 June 06:00 is 13 June 12:00.
    const std::string juny = "inici = 2020-06-13T12:00Z\n";
    // The other dated cases cross into 29 February of a leap year and count backwards, where -36.5
    // hours from 13 June 12:00 is 11 June 23:30. The rest cannot be placed on the calendar and
    // carry a fragment of the expected warning in avis.
    struct {
        std::string atributs;
        double valor;
        std::string inici, avis;
    } casos[] = {
        {"time:units = \"hours since 1900-01-01 00:00:00.0\" ; time:calendar = \"gregorian\" ;", 1055844, juny, ""},
        {"time:units = \"seconds since 1970-01-01T00:00:00Z\" ;", 1592049600, juny, ""},
        {"time:units = \"days since 2020-06-01 06:00\" ; time:calendar = \"proleptic_gregorian\" ;", 12.25, juny, ""},
        {"time:units = \"minutes since 2020-02-28 23:30:00 UTC\" ;", 60, "inici = 2020-02-29T00:30Z\n", ""},
        {"time:units = \"hours since 2020-06-13 12:00\" ;", -36.5, "inici = 2020-06-11T23:30Z\n", ""},
        {"time:units = \"hours since 2000-01-01\" ; time:calendar = \"360_day\" ;", 12, "",
         "unknown (its calendar is '360_day')"},
        {"time:units = \"months since 2020-01-01\" ;", 5, "",
         "unknown (its units are 'months since 2020-01-01', not seconds, minutes, hours or days)"},
        {"time:units = \"hours since 2020-06-13 12:00 +02:00\" ;", 0, "", "in a time zone other than UTC"},
        {"time:long_name = \"time\" ;", 0, "", "unknown (its units are '', not UNIT since DATE)"},
    };
    for (auto& c : casos) {
        Fitxer f(rang(20, 10, 3), rang(0, 10, 3), 2);
        f.atributstemps = c.atributs;
        // The value under test comes second and is picked with --time 1, so a tool that read the
        // first time instead would report the bare origin of the units.
        f.temps_ = {0, c.valor};
        Resultat r = importa(f.cdl(), "--time 1");
        // An unknown time is no reason to fail: the field is still imported and the status stays
        // 0.
        ASSERT_EQ(r.estat, 0) << c.atributs << ": " << r.errors;
        EXPECT_EQ(r.inici, c.inici) << c.atributs;
        if (c.avis.empty()) {
            EXPECT_EQ(r.errors, "") << c.atributs;
            // substr(8, 17) drops the 8 characters of "inici = " and the newline, leaving the 17
            // of a time such as 2020-06-13T12:00Z.
            EXPECT_NE(r.sortida.find("morvask.inici: analysis of " + c.inici.substr(8, 17)), std::string::npos)
                << r.sortida;
        } else {
            EXPECT_NE(r.errors.find("morvask-import: warning: the time of the analysis is "), std::string::npos)
                << r.errors;
            EXPECT_NE(r.errors.find(c.avis), std::string::npos) << c.atributs << ": " << r.errors;
        }
    }
    // A field without a time axis; an earlier import's time must not stay
    // beside it, and the file goes beside the -o output.
    Fitxer sense(rang(20, 10, 3), rang(0, 10, 3));
    sense.ambtemps = false;
    std::string dir = directoritemporal();
    mkdir((dir + "/cas").c_str(), 0755);
    // Stands for the record of an earlier import. If it survived, a later run would take this June
    // date for a field whose time is unknown.
    escriurefitxer(dir + "/cas/morvask.inici", juny);
    Resultat r = importa(sense.cdl(), "-o cas/morvask.txt", dir);
    ASSERT_EQ(r.estat, 0) << r.errors;
    // Asks the file system directly, since r.inici comes from the top directory and not from cas.
    EXPECT_FALSE(existeix(dir + "/cas/morvask.inici"));
    EXPECT_NE(r.errors.find("unknown (it has no time dimension), so cas/morvask.inici is not written"),
              std::string::npos)
        << r.errors;
    // Same directory again, now with a time axis: the file removed a moment ago has to come back
    // with the new time.
    Fitxer amb(rang(20, 10, 3), rang(0, 10, 3), 3);
    r = importa(amb.cdl(), "--time 2 -o cas/morvask.txt", dir);
    ASSERT_EQ(r.estat, 0) << r.errors;
    EXPECT_EQ(llegirfitxer(dir + "/cas/morvask.inici"), "inici = 2000-01-01T12:00Z\n");
}

TEST(Import, GeopotencialIValorsEmpaquetats) {
    NECESSITA_IMPORT();
    // The first two cases hold geopotential, height times 9.80665, under two spellings of its
    // units. In the packed case the height 5200.25 is stored as (5200.25 - 5000) / 0.25 = 801,
    // which unpacks exactly, so rounding to a short loses nothing at these points.
    struct {
        std::string tipus, atributs;
        std::function<double(int, double, double)> valor;
    } casos[] = {
        {"float", "z:units = \"m2 s-2\" ;", [](int t, double la, double lo) { return 9.80665 * altura(t, la, lo); }},
        {"float", "z:units = \"m**2 s**-2\" ;",
         [](int t, double la, double lo) { return 9.80665 * altura(t, la, lo); }},
        // Stored as short with scale and offset, as reanalyses often are.
        {"short", "z:units = \"gpm\" ; z:scale_factor = 0.25 ; z:add_offset = 5000. ;",
         [](int t, double la, double lo) { return std::round((altura(t, la, lo) - 5000) / 0.25); }},
    };
    for (auto& c : casos) {
        Fitxer f(rang(20, 10, 4), rang(0, 10, 3));
        f.tipus = c.tipus;
        f.atributs = c.atributs;
        f.valor = c.valor;
        Resultat r = importa(f.cdl(), "");
        ASSERT_EQ(r.estat, 0) << c.atributs << ": " << r.errors;
        ASSERT_EQ(r.malla.z.size(), 12u) << c.atributs;
        // This and the next check are opposite corners of the 4 x 3 grid: latitude 50, longitude
        // 20, and latitude 20, longitude 0.
        EXPECT_NEAR(r.malla.at(4, 3), altura(0, 50, 20), DECIMA) << c.atributs;
        EXPECT_NEAR(r.malla.at(1, 1), altura(0, 20, 0), DECIMA) << c.atributs;
    }
}

TEST(Import, CaixaQueTravessaElMeridiaZero) {
    NECESSITA_IMPORT();
    // The file's longitudes run from 0 to 350, so the western part of the box, -20 and -10, lies
    // in its last columns as 340 and 350. The tool has to join two separate ranges of columns into
    // one increasing axis.
    Fitxer f(rang(0, 10, 10), rang(0, 10, 36));
    Resultat r = importa(f.cdl(), "--lon -20,20 --lat 30,50");
    ASSERT_EQ(r.estat, 0) << r.errors;
    AnalisiText& m = r.malla;
    EXPECT_EQ(std::vector<double>({double(m.cols), m.lon0, m.dlon, double(m.files), m.lat0, m.dlat}),
              std::vector<double>({5, -20, 10, 3, 30, 10}));
    ASSERT_EQ(m.z.size(), 15u);
    // The longitudes as the file has them, for altura: the column at -20 must hold altura(0, 40,
    // 340) = 5434.25, not a value worked out from -20.
    double lons[] = {340, 350, 0, 10, 20};
    for (int j = 1; j <= 5; j++) EXPECT_NEAR(m.at(2, j), altura(0, 40, lons[j - 1]), DECIMA) << j;
}

TEST(Import, MallaMassaGranRefusadaOAprimada) {
    NECESSITA_IMPORT();
    // 720 columns are over the limit of 199. A stride of 3 would still leave 240, so 4, which
    // leaves 180, is the smallest that fits and the one the message must suggest.
    Fitxer f(rang(10, 5, 9), rang(0, 0.5, 720));
    Resultat r = importa(f.cdl(), "");
    EXPECT_EQ(r.estat, 1);
    EXPECT_NE(r.errors.find("9 rows x 720 columns; morvask takes at most 199 x 199"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("--stride 4"), std::string::npos) << r.errors;
    r = importa(f.cdl(), "--stride 4");
    ASSERT_EQ(r.estat, 0) << r.errors;
    AnalisiText& m = r.malla;
    // The stride applies to rows too: of the latitudes 10, 15, ... 50 it keeps 10, 30 and 50.
    // Column 180 is the file's column 716 counted from 0, longitude 358.
    EXPECT_EQ(std::vector<double>({double(m.cols), m.lon0, m.dlon, double(m.files), m.lat0, m.dlat}),
              std::vector<double>({180, 0, 2, 3, 10, 20}));
    EXPECT_NEAR(m.at(3, 180), altura(0, 50, 358), DECIMA);
}

TEST(Import, ValorsQueFaltenRefusatsOOmplertsDelsVeins) {
    NECESSITA_IMPORT();
    Fitxer f(rang(20, 10, 5), rang(0, 10, 5));
    f.atributs = "z:units = \"m\" ; z:_FillValue = -999.f ;";
    // One gap lies inside the grid, at row 3, column 3, and the other in its south-west corner, at
    // row 1, column 1.
    f.valor = [](int t, double la, double lo) {
        if ((la == 40 && lo == 20) || (la == 20 && lo == 0)) return -999.0;
        return altura(t, la, lo);
    };
    Resultat r = importa(f.cdl(), "");
    EXPECT_EQ(r.estat, 1);
    EXPECT_NE(r.errors.find("2 missing values in the box; use --fill"), std::string::npos) << r.errors;
    r = importa(f.cdl(), "--fill");
    ASSERT_EQ(r.estat, 0) << r.errors;
    EXPECT_NE(r.sortida.find("filled 2 missing points from their neighbours"), std::string::npos) << r.sortida;
    // The field is linear, so the mean of the eight neighbours is the
    // missing value itself; the corner has three neighbours.
    EXPECT_NEAR(r.malla.at(3, 3), altura(0, 40, 20), DECIMA);
    // (5300.25 + 5201.25 + 5301.25) / 3 is 5267.58, well away from the 5200.25 the linear field
    // would have there, so this pins down the plain mean of the neighbours that exist.
    EXPECT_NEAR(r.malla.at(1, 1), (altura(0, 30, 0) + altura(0, 20, 10) + altura(0, 30, 10)) / 3, DECIMA);
}

TEST(Import, ErrorsClars) {
    NECESSITA_IMPORT();
    Fitxer bo(rang(20, 10, 4), rang(0, 10, 4), 2);
    Fitxer senseunitats = bo, kelvin = bo;
    senseunitats.atributs = "z:long_name = \"height\" ;";
    kelvin.atributs = "z:units = \"K\" ;";
    std::string dos = bo.cdl();
    // Declares a second variable on the same dimensions, just before the data section, so the tool
    // cannot tell which one is meant.
    dos.replace(dos.find("data:"), 5, " float t(time, lat, lon) ;\ndata:");
    // Written by hand because Fitxer has no vertical axis: two levels where a single field is
    // needed.
    std::string nivells =
        "netcdf f {\ndimensions:\n lev = 2 ;\n lat = 3 ;\n lon = 3 ;\nvariables:\n double lev(lev) ;\n"
        " double lat(lat) ;\n double lon(lon) ;\n float z(lev, lat, lon) ;\n z:units = \"m\" ;\ndata:\n"
        " lev = 500, 700 ;\n lat = 0, 1, 2 ;\n lon = 0, 1, 2 ;\n}\n";
    // Limits are tried from just outside: 2147483648 is one more than the largest int, --time 2
    // one past the last index, and 1e400 is too large for a double. The messages are fragments,
    // looked for anywhere in stderr.
    struct {
        std::string cdl, arguments, missatge;
    } casos[] = {
        {dos, "", "several variables in f.nc, choose one with --var: z t"},
        {dos, "--var geo", "no variable geo in f.nc"},
        {bo.cdl(), "--var lat", "variable lat does not have latitude and longitude"},
        {nivells, "", "z has 2 values along lev: select one first"},
        {senseunitats.cdl(), "", "z has no units attribute: say --units m"},
        {kelvin.cdl(), "", "z has units 'K'"},
        {bo.cdl(), "--time 2", "--time 2 is past the end: f.nc has 2 times, 0 to 1"},
        {bo.cdl(), "--time -1", "--time needs a whole number from 0 to 2147483647, not '-1'"},
        {bo.cdl(), "--time 99999999999999999999",
         "--time needs a whole number from 0 to 2147483647, not '99999999999999999999'"},
        {bo.cdl(), "--stride 0", "--stride needs a whole number from 1 to 2147483647, not '0'"},
        {bo.cdl(), "--stride 2147483648", "--stride needs a whole number from 1 to 2147483647, not '2147483648'"},
        {bo.cdl(), "--lat 50,20", "--lat needs SOUTH,NORTH in degrees from -90 to 90, south first"},
        {bo.cdl(), "--lat nan,80", "--lat needs SOUTH,NORTH in degrees from -90 to 90, south first"},
        {bo.cdl(), "--lon 10", "--lon needs WEST,EAST in degrees from -360 to 360"},
        {bo.cdl(), "--lon 0,1e400", "--lon needs WEST,EAST in degrees from -360 to 360"},
        {bo.cdl(), "--lon nan,10", "--lon needs WEST,EAST in degrees from -360 to 360"},
        {bo.cdl(), "--lat 70,80", "no latitudes of the file lies in the box"},
        {bo.cdl(), "--lat 20,30", "the grid would be 2 rows x 4 columns; morvask needs at least 3 x 3"},
        {bo.cdl(), "--colour", "unknown option '--colour'"},
        {bo.cdl(), "f.nc", "a second input file 'f.nc'"},
        {bo.cdl(), "--time first", "--time needs a whole number from 0 to 2147483647, not 'first'"},
        // Digits alone, as every tool's whole numbers.
        {bo.cdl(), "--time +1", "--time needs a whole number from 0 to 2147483647, not '+1'"},
        {bo.cdl(), "--stride ' 2'", "--stride needs a whole number from 1 to 2147483647, not ' 2'"},
    };
    for (auto& c : casos) {
        Resultat r = importa(c.cdl, c.arguments);
        EXPECT_EQ(r.estat, 1) << c.arguments;
        EXPECT_NE(r.errors.find(c.missatge), std::string::npos) << c.arguments << ": " << r.errors;
    }
    std::string dir = directoritemporal(), errors, ajuda;
    // These last runs bypass importa, which needs CDL that ncgen accepts and adds f.nc to each
    // command.
    escriurefitxer(dir + "/text.nc", "not a NetCDF file\n");
    EXPECT_EQ(executar(dir, MORVASK_IMPORT_BIN " text.nc", "", nullptr, &errors), 1);
    EXPECT_NE(errors.find("cannot open text.nc"), std::string::npos) << errors;
    EXPECT_EQ(executar(dir, MORVASK_IMPORT_BIN, "", nullptr, &errors), 1);
    EXPECT_NE(errors.find("no input file given"), std::string::npos) << errors;
    EXPECT_EQ(executar(dir, MORVASK_IMPORT_BIN " --help", "", &ajuda, nullptr), 0);
    EXPECT_NE(ajuda.find("Usage: morvask-import"), std::string::npos);
}

}  // namespace

namespace {

// The list of z's values in `cdl` cut after its first `n`, as a writer
// that stopped early leaves it.
std::string tallat(std::string cdl, int n) {
    // b starts at the first value and each pass moves it to the start of the next, so after n
    // passes it stands on the first value to drop. With "1, 2, 3" and n = 2 it stops at 3 and "1,
    // 2" is kept. n must be at least 1 and less than the number of values, or the search finds no
    // separator.
    size_t a = cdl.find(" z = ") + 5, b = a;
    for (int k = 0; k < n; k++) b = cdl.find(", ", b) + 2;
    // Steps back over the last ", " and closes the list and the file the same way cdl() does.
    return cdl.substr(0, b - 2) + " ;\n}\n";
}

}  // namespace

// A file whose values cannot be trusted is refused, and an earlier
// import beside it stays as it was; the repeated column of a circle given
// at both ends is dropped.
TEST(Import, FitxersQueNoEsPodenCreure) {
    NECESSITA_IMPORT();
    // 25 x 41 is 1025 points, from which the counts of missing values follow: 500 written leave
    // 525, and 1000 leave 25.
    Fitxer bo(rang(0, 2.5, 25), rang(0, 2.5, 41)), nan = bo, iguals(std::vector<double>(25, 40), rang(0, 2.5, 41));
    nan.atributs = "z:units = \"m\" ; z:scale_factor = NaNf ;";
    Fitxer enorme = bo;
    enorme.valor = [](int t, double la, double lo) { return la == 10 && lo == 5 ? 1e30 : altura(t, la, lo); };
    struct {
        std::string nom, cdl, ordre, missatge;
    } casos[] = {
        {"cut short", bo.cdl(), "truncate -s -2100 f.nc",
         "f.nc is cut short: it holds 2892 bytes, its header declares at least 4989"},
        {"unwritten points", tallat(bo.cdl(), 500), "", "525 missing values in the box; use --fill"},
        {"scale_factor NaN", nan.cdl(), "",
         "z is packed with scale_factor nan and add_offset 0: its values cannot be unpacked"},
        {"a height of 1e30", enorme.cdl(), "", "z at latitude 10, longitude 5 is 1e+30 m, not a height"},
        {"latitudes all equal", iguals.cdl(), "", "two of the latitudes are equal (a step of 0)"},
    };
    for (auto& c : casos) {
        std::string dir = directoritemporal(), errors;
        escriurefitxer(dir + "/f.cdl", c.cdl);
        escriurefitxer(dir + "/morvask.txt", "an earlier import\n");
        escriurefitxer(dir + "/morvask.inici", "inici = 2020-06-13T12:00Z\n");
        // The extra command follows ncgen in the same shell line, after &&, so truncate runs on a
        // finished f.nc and a failure of either one stops the case.
        ASSERT_EQ(
            executar(dir, "ncgen -o f.nc f.cdl " + (c.ordre.empty() ? "" : "&& " + c.ordre), "", nullptr, &errors), 0)
            << c.nom << errors;
        // Taken after ncgen and its extra command have run, so a difference afterwards can come
        // only from the import.
        Arbre abans = fotografiar(dir);
        EXPECT_EQ(executar(dir, MORVASK_IMPORT_BIN " f.nc", "", nullptr, &errors), 1) << c.nom;
        EXPECT_NE(errors.find(c.missatge), std::string::npos) << c.nom << ": " << errors;
        EXPECT_EQ(fotografiar(dir), abans) << c.nom;
    }
    // The unwritten points hold netCDF's default fill, which --fill fills.
    Resultat r = importa(tallat(bo.cdl(), 1000), "--fill");
    ASSERT_EQ(r.estat, 0) << r.errors;
    EXPECT_NE(r.sortida.find("filled 25 missing points"), std::string::npos) << r.sortida;
    // The true field reaches no more than 5610.25 here, at latitude 60 and longitude 100, while
    // the default fill is many orders of magnitude larger; one left in, or mixed into a mean,
    // would show.
    for (double v : r.malla.z) EXPECT_LT(v, 6000);
    // Longitudes 0 to 360, both ends: one column for both.
    Fitxer cercle(rang(20, 10, 4), rang(0, 10, 37));
    r = importa(cercle.cdl(), "");
    ASSERT_EQ(r.estat, 0) << r.errors;
    EXPECT_EQ(std::vector<double>({double(r.malla.cols), r.malla.lon0, r.malla.dlon}),
              std::vector<double>({36, 0, 10}));
    // The two ends differ in this test field: the column at 0 holds 5300.25 and the one at 360
    // holds 5336.25. So this also fixes which of the two is kept.
    EXPECT_NEAR(r.malla.at(2, 1), altura(0, 30, 0), DECIMA);
    EXPECT_NEAR(r.malla.at(2, 36), altura(0, 30, 350), DECIMA);
}

// A grid of 30000 x 30000 points, its values never written (a sparse file
// of a few hundred KB on the disk): the box is read, not the grid, in
// far less memory than the grid's 7 GB.
TEST(Import, NomesEsLlegeixLaCaixa) {
    NECESSITA_IMPORT();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    std::string dir = directoritemporal(), errors, sortida;
    // Built by hand because Fitxer would list all 900 million values of z.
    escriurefitxer(dir + "/f.cdl",
                   "netcdf f {\ndimensions:\n lat = 30000 ;\n lon = 30000 ;\nvariables:\n double lat(lat) ;\n"
                   "  lat:units = \"degrees_north\" ;\n double lon(lon) ;\n  lon:units = \"degrees_east\" ;\n"
                   " float z(lat, lon) ;\n  z:units = \"m\" ;\ndata:\n lat = " +
                       llista(rang(-75, 0.005, 30000)) + " ;\n lon = " + llista(rang(0, 0.012, 30000)) + " ;\n}\n");
    // With -x ncgen does not write fill values, so the unwritten part of the file stays a hole
    // that reads as zeros. Without it the whole grid would be written to the disk.
    ASSERT_EQ(executar(dir, "ncgen -x -o f.nc f.cdl", "", nullptr, &errors), 0) << errors;
    // ulimit counts in kilobytes, so the tool gets about 1 GB of address space; the limit holds
    // for that shell and what it starts, not for the test program.
    EXPECT_EQ(executar(dir, "ulimit -v 1000000; " MORVASK_IMPORT_BIN " --lat 40,50 --lon 0,10 --stride 11 f.nc", "",
                       &sortida, &errors),
              0)
        << errors;
    AnalisiText m = llegirmalla(llegirfitxer(dir + "/morvask.txt"));
    // Every eleventh point gives steps of 11 * 0.005 = 0.055 and 11 * 0.012 = 0.132. Ten degrees
    // hold 181 whole steps of latitude and 75 of longitude, hence 182 rows and 76 columns.
    EXPECT_EQ(std::vector<double>({double(m.cols), m.lon0, m.dlon, double(m.files), m.lat0, m.dlat}),
              std::vector<double>({76, 0, 0.132, 182, 40, 0.055}));
    // Zeros from the hole are ordinary values and not missing ones, so the import needs no --fill.
    EXPECT_EQ(m.z, std::vector<double>(76 * 182, 0.0));
}

// Written to standard output, the field goes alone and the time of the
// analysis goes nowhere but the warning: no morvask.inici in /dev.
TEST(Import, ALaSortidaEstandard) {
    NECESSITA_IMPORT();
    // With such a file already in place, the check after the run could not tell whether the tool
    // had written it.
    if (existeix("/dev/morvask.inici")) GTEST_SKIP() << "/dev/morvask.inici is there already";
    Fitxer f(rang(20, 10, 3), rang(0, 10, 3), 1);
    std::string dir = directoritemporal(), sortida, errors;
    escriurefitxer(dir + "/f.cdl", f.cdl());
    ASSERT_EQ(executar(dir, "ncgen -o f.nc f.cdl", "", nullptr, &errors), 0) << errors;
    Arbre abans = fotografiar(dir);
    ASSERT_EQ(executar(dir, MORVASK_IMPORT_BIN " -o /dev/stdout f.nc", "", &sortida, &errors), 0) << errors;
    EXPECT_FALSE(existeix("/dev/morvask.inici"));
    // Nothing may appear in the working directory either, neither morvask.txt nor morvask.inici.
    EXPECT_EQ(fotografiar(dir), abans);
    AnalisiText m = llegirmalla(sortida);
    EXPECT_EQ(m.z.size(), 9u) << sortida;
    // A report about the grid mixed into standard output would spoil the field for whatever reads
    // it.
    EXPECT_EQ(sortida.find("rows"), std::string::npos) << sortida;
    EXPECT_NE(errors.find("/dev/stdout does not name a regular file, so no morvask.inici goes beside it; the "
                          "analysis is of 2000-01-01T00:00Z"),
              std::string::npos)
        << errors;
}
