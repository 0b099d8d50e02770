// morvask-import on GRIB files that the test makes from the GRIB
// library's own samples with grib_filter, each against the NetCDF file
// that CDO makes of it: the two roads must give one morvask.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "ajuda.h"
#include "eines/eines.h"

using namespace morvask::proves;

namespace {

// The factor between a height in metres and a geopotential in m2 s-2. Messages named z are written
// multiplied by it, so the importer's division must give back the heights of the formula.
const double GRAVETAT = 9.80665;
// Half a tenth is the most that rounding can take away, and the rest is room for the packing. A
// height that ends in .25 lies 0.05 from both neighbouring tenths.
const double DECIMA = 0.051;  // morvask.txt holds tenths of a metre
const char* MOSTRES = "/usr/share/eccodes/samples/";

// Periodic in longitude, so that a point has one height however its
// longitude is written.
double altura(double lat, double lon) { return 5000 + 10 * lat + 40 * std::cos(lon / 57.29577951308232) + 0.25; }

// One message: a field on a regular grid from (la1, lo1) by (dlat, dlon),
// both signed, in the order that the flags say; `valor` NaN is a missing
// point, through a bitmap.
struct Grib {
    int edicio = 2;
    std::string nom = "gh";
    std::string claus;  // more keys, "set K = V;" each
    double nivell = 500;
    // The date reads as year, month, day and the time as hours and minutes, so 1200 is 12:00. The
    // tests divide the time by 100 to get the hour.
    long data = 20000101, hora = 1200;
    // ni points along each parallel and nj along each meridian. With the defaults below, the box
    // runs from 60N down to 30N and from 0 to 40E.
    int ni = 5, nj = 4;
    double la1 = 60, lo1 = 0, dlat = -10, dlon = 10;
    bool jconsecutiu = false;
    // Called with latitude first, then longitude, and gives metres also for z, as the scaling
    // comes later in regles.
    std::function<double(double, double)> valor = altura;

    // Gives the grib_filter rules that turn the sample in memory into this message and append it
    // to `desti`. The grid, the bitmap and the extra keys come before the values, so that the
    // values are packed with those settings in place.
    std::string regles(const std::string& desti) const {
        std::ostringstream s;
        // The default of six digits would write 5123.4567 as 5123.46, an error that would use up
        // the small room in DECIMA. Ten digits also keep the larger geopotential values exact
        // enough.
        s.precision(10);
        const bool geopot = nom == "z";
        // The last longitude as a writer gives it, within the circle.
        double darrera = lo1 + (ni - 1) * dlon;
        // A box of 7 points from 340 by 10 ends at 400, which is written as 40. Westward from 40
        // it ends at -20, which stays negative.
        if (darrera >= 360) darrera -= 360;
        // The signs of dlat and dlon go into the two scanning flags, and the increments are
        // written without sign. Both must agree with the first and last points, which come from
        // the signed steps.
        s << "set edition = " << edicio << ";\nset shortName = \"" << nom << "\";\n"
          << "set typeOfLevel = \"isobaricInhPa\";\nset level = " << nivell << ";\n"
          << "set dataDate = " << data << ";\nset dataTime = " << hora << ";\n"
          << "set Ni = " << ni << ";\nset Nj = " << nj << ";\n"
          << "set iScansNegatively = " << (dlon < 0) << ";\nset jScansPositively = " << (dlat > 0) << ";\n"
          << "set jPointsAreConsecutive = " << jconsecutiu << ";\n"
          << "set latitudeOfFirstGridPointInDegrees = " << la1 << ";\n"
          << "set latitudeOfLastGridPointInDegrees = " << la1 + (nj - 1) * dlat << ";\n"
          << "set longitudeOfFirstGridPointInDegrees = " << lo1 << ";\n"
          << "set longitudeOfLastGridPointInDegrees = " << darrera << ";\n"
          << "set iDirectionIncrementInDegrees = " << std::fabs(dlon) << ";\n"
          << "set jDirectionIncrementInDegrees = " << std::fabs(dlat) << ";\n"
          << "set bitsPerValue = 24;\nset bitmapPresent = 1;\nset missingValue = 9999;\n"
          << claus << "\nset values = {";
        // The outer loop runs over the slow index: rows when points follow each other along a
        // parallel, columns when jPointsAreConsecutive is set.
        for (int a = 0; a < (jconsecutiu ? ni : nj); a++)
            for (int b = 0; b < (jconsecutiu ? nj : ni); b++) {
                // Back to i along the parallel and j along the meridian, whichever loop is
                // outside. The position then depends on i and j alone, so changing the order never
                // moves a height.
                int i = jconsecutiu ? a : b, j = jconsecutiu ? b : a;
                double z = valor(la1 + j * dlat, lo1 + i * dlon);
                // 9999 must equal the missingValue set above, and it is not scaled by g, or the
                // bitmap would not recognise it. The comma goes before every value but the first,
                // where a and b are both 0.
                s << (a || b ? "," : "") << (std::isnan(z) ? 9999 : geopot ? z * GRAVETAT : z);
            }
        s << "};\nwrite \"" << desti << "\";\n";
        return s.str();
    }
};

// The messages `ms` as the file `nom` in `dir`, from the regular
// latitude-longitude sample of the first one's edition.
void fesgrib(const std::string& dir, const std::string& nom, const std::vector<Grib>& ms) {
    // `ms` must hold at least one message. The rules of all of them run in turn on the same sample
    // in memory, so a key set through `claus` stays set for the messages after it: one that needs
    // extra keys goes last.
    std::string regles;
    for (const Grib& m : ms) regles += m.regles(nom);
    escriurefitxer(dir + "/" + nom + ".regles", regles);
    std::string errors;
    // A failed assertion returns from this function only, which must be void for that; the test
    // that called it goes on.
    ASSERT_EQ(executar(dir,
                       "grib_filter " + nom + ".regles " + MOSTRES + "regular_ll_pl_grib" +
                           std::to_string(ms[0].edicio) + ".tmpl",
                       "", nullptr, &errors),
              0)
        << errors;
}

// One run of the importer: its exit status, what it printed on each stream, and the contents of
// morvask.txt and morvask.inici.
struct Resultat {
    int estat;
    std::string sortida, errors, camp, inici;
};

// morvask-import in `dir`; what it wrote there, then removed.
Resultat importa(const std::string& dir, const std::string& arguments) {
    Resultat r;
    r.estat = executar(dir, MORVASK_IMPORT_BIN " " + arguments, "", &r.sortida, &r.errors);
    r.camp = llegirfitxer(dir + "/morvask.txt");
    r.inici = llegirfitxer(dir + "/morvask.inici");
    // Both files go once they are in memory, so that a later import in the same folder that writes
    // nothing cannot pass with the output of this one.
    std::remove((dir + "/morvask.txt").c_str());
    std::remove((dir + "/morvask.inici").c_str());
    return r;
}

// The GRIB file `nom` and its NetCDF conversion, imported with the same
// options: the same field, the same time, byte for byte.
Resultat duesvies(const std::string& dir, const std::string& nom, const std::string& opcions,
                  const std::string& convertit = "") {
    // `convertit` names another file for CDO to read when it cannot be `nom` itself; empty means
    // `nom`. The checks are EXPECT because a function that returns a value cannot use ASSERT.
    std::string errors;
    EXPECT_EQ(executar(dir, "cdo -s -f nc copy " + (convertit.empty() ? nom : convertit) + " " + nom + ".nc", "",
                       nullptr, &errors),
              0)
        << errors;
    Resultat g = importa(dir, opcions + " " + nom), n = importa(dir, opcions + " " + nom + ".nc");
    // The statuses are compared only with each other, so two refusals pass here and the caller
    // must still check `estat`. The error texts go unchecked because each names its own file.
    EXPECT_EQ(g.estat, n.estat) << nom << " " << opcions << "\nGRIB: " << g.errors << "\nNetCDF: " << n.errors;
    EXPECT_EQ(g.camp, n.camp) << nom << " " << opcions;
    EXPECT_EQ(g.inici, n.inici) << nom << " " << opcions;
    // The result of the GRIB road, so messages checked by the callers name the GRIB file and not
    // its .nc copy.
    return g;
}

// All the needs are asked for together, even where a test uses only some of them:
// ColumnesSeguidesICapcalera, for one, never runs cdo.
#define NECESSITA_GRIB()                                                                              \
    NECESSITA(EINA(MORVASK_IMPORT_BIN, "morvask-import"), "libnetcdf-dev (then rebuild)");            \
    if (!MORVASK_IMPORT_GRIB) NECESSITA("morvask-import with GRIB", "libeccodes-dev (then rebuild)"); \
    NECESSITA("grib_filter", "libeccodes-tools");                                                     \
    NECESSITA("cdo", "cdo")

// Every scanning order and longitude convention, in both editions: the
// heights where the formula puts them, as the NetCDF conversion has them.
TEST(Grib, LesDuesViesDonenElMateixCamp) {
    NECESSITA_GRIB();
    // The exact comparison holds because 60 - 2 * 10 and 0 + 1 * 10 have no rounding error.
    auto forat = [](double lat, double lon) { return lat == 40 && lon == 10 ? NAN : altura(lat, lon); };
    struct {
        const char* cas;
        int ni, nj;
        double la1, lo1, dlat, dlon;
        std::string nom, opcions;
        std::function<double(double, double)> valor;
        // The west edge that must come out: 340 becomes -20, and the westward row 40, 30, ... -20
        // is turned round to start at -20. The full circles without a box keep the start they were
        // written with.
        double lon0;  // of morvask.txt
    } casos[] = {
        {"north to south, 0 to 350", 36, 7, 80, 0, -10, 10, "gh", "", altura, 0},
        {"south to north", 36, 7, 20, 0, 10, 10, "gh", "", altura, 0},
        {"-180 to 170", 36, 7, 80, -180, -10, 10, "gh", "", altura, -180},
        {"a box across 0", 7, 4, 60, 340, -10, 10, "gh", "", altura, -20},
        {"westward", 7, 4, 60, 40, -10, -10, "gh", "", altura, -20},
        {"geopotential", 7, 4, 20, 340, 10, 10, "z", "", altura, -20},
        {"a box, a stride", 36, 7, 80, 0, -10, 10, "gh", "--lat 30,70 --lon -40,40 --stride 2", altura, -40},
        {"a missing point filled", 5, 4, 60, 0, -10, 10, "gh", "--fill", forat, 0},
    };
    const std::string dir = directoritemporal();
    for (auto& c : casos)
        for (int edicio : {1, 2}) {
            SCOPED_TRACE(std::string(c.cas) + ", edition " + std::to_string(edicio));
            Grib m;
            m.edicio = edicio;
            m.nom = c.nom;
            m.ni = c.ni, m.nj = c.nj, m.la1 = c.la1, m.lo1 = c.lo1, m.dlat = c.dlat, m.dlon = c.dlon;
            m.valor = c.valor;
            fesgrib(dir, "f.grib", {m});
            Resultat r = duesvies(dir, "f.grib", c.opcions);
            ASSERT_EQ(r.estat, 0) << r.errors;
            EXPECT_EQ(r.inici, "inici = 2000-01-01T12:00Z\n");
            AnalisiText t = llegirmalla(r.camp);
            EXPECT_EQ(t.lon0, c.lon0);
            // The position is worked out from the header of the written text, not from the
            // message, so a field that is flipped or shifted shows up as wrong heights. Column 1
            // of the box across 0 is at -20, though the message was made at 340; the formula gives
            // both the same height.
            for (int i = 1; i <= t.files; i++)
                for (int j = 1; j <= t.cols; j++) {
                    double lat = t.lat0 + (i - 1) * t.dlat, lon = t.lon0 + (j - 1) * t.dlon;
                    // The filled point has no height of its own to compare with. That both roads
                    // fill it alike is already checked in duesvies.
                    if (!std::isnan(c.valor(lat, lon))) {
                        ASSERT_NEAR(t.at(i, j), altura(lat, lon), DECIMA) << lat << " " << lon;
                    }
                }
            // The heights above were already checked in metres, though this message holds them
            // multiplied by g; here the importer must also say that it divided.
            if (c.nom == "z") {
                EXPECT_NE(r.sortida.find("z at 500 hPa (geopotential, divided by g = 9.80665 m s-2)"),
                          std::string::npos)
                    << r.sortida;
            }
        }
}

// What CDO does not convert: points down the columns, and a header before
// the first message. The field must still be the one of the plain file.
TEST(Grib, ColumnesSeguidesICapcalera) {
    NECESSITA_GRIB();
    const std::string dir = directoritemporal();
    for (int edicio : {1, 2}) {
        Grib m;
        m.edicio = edicio;
        fesgrib(dir, "pla.grib", {m});
        // Only the order of the values changes. By rows the second value is at 60N 10E, by columns
        // at 50N 0E, and the field stays the same.
        m.jconsecutiu = true;
        fesgrib(dir, "columnes.grib", {m});
        // The text moves the word GRIB away from the first byte, so a reader that looks for it
        // only there would not find the message.
        escriurefitxer(dir + "/capcalera.grib",
                       "\x01\r\r\n123\r\r\nHTXX50 ECMF 011200\r\r\n" + llegirfitxer(dir + "/pla.grib"));
        // The plain file is the reference for the other two; that its heights are right is for
        // LesDuesViesDonenElMateixCamp to show.
        Resultat pla = importa(dir, "pla.grib");
        ASSERT_EQ(pla.estat, 0) << pla.errors;
        for (const char* nom : {"columnes.grib", "capcalera.grib"}) {
            Resultat r = importa(dir, nom);
            EXPECT_EQ(r.estat, 0) << nom << ": " << r.errors;
            EXPECT_EQ(r.camp, pla.camp) << nom << ", edition " << edicio;
        }
        std::remove((dir + "/pla.grib").c_str());
        std::remove((dir + "/columnes.grib").c_str());
    }
}

// A 0.25-degree global field cut to the largest box the run takes.
TEST(Grib, UnCampGlobalDeQuartDeGrau) {
    NECESSITA_GRIB();
    Grib m;
    // 1440 steps of 0.25 make the full 360 degrees without repeating the first meridian, and 721
    // rows take in both poles.
    m.ni = 1440, m.nj = 721, m.la1 = 90, m.lo1 = 0, m.dlat = -0.25, m.dlon = 0.25;
    // Not exactly periodic in longitude, which does no harm: this test compares the two roads and
    // the grid, not the heights with the formula.
    m.valor = [](double lat, double lon) { return 5500 + 300 * std::cos(lat / 57.3) * std::sin(lon / 28.6); };
    const std::string dir = directoritemporal();
    fesgrib(dir, "global.grib2", {m});
    // Each side is 49.5 degrees, 49.5 / 0.25 + 1 = 199 points, just the limit. The box also
    // crosses 0, so its columns come from both ends of the global rows.
    Resultat r = duesvies(dir, "global.grib2", "--lat 20,69.5 --lon -30,19.5");
    ASSERT_EQ(r.estat, 0) << r.errors;
    AnalisiText t = llegirmalla(r.camp);
    EXPECT_EQ(std::vector<double>({double(t.cols), t.lon0, t.dlon, double(t.files), t.lat0, t.dlat}),
              std::vector<double>({199, -30, 0.25, 199, 20, 0.25}));
    // The whole globe is too large for the run, on either road alike.
    r = duesvies(dir, "global.grib2", "", "global.grib2");
    EXPECT_EQ(r.estat, 1);
    EXPECT_NE(r.errors.find("the grid would be 721 rows x 1440 columns; morvask takes at most 199 x 199"),
              std::string::npos)
        << r.errors;
}

// --var, --level and --time choose a message as they choose a variable,
// a level and a time of the NetCDF conversion.
TEST(Grib, ElsMissatgesTriats) {
    NECESSITA_GRIB();
    std::vector<Grib> ms;
    // Four messages for each time, three levels of gh and one t. The levels go in as 850, 500,
    // 250, the order in which the expected messages list them.
    for (long hora : {1200, 1800}) {
        for (double nivell : {850, 500, 250}) {
            Grib m;
            m.hora = hora, m.nivell = nivell;
            // The level adds 170, 100 or 50 m and the hour 12 or 18, so the six gh fields all
            // differ and a wrong choice shows in the heights. The capture is by copy because the
            // function outlives the loop.
            m.valor = [=](double lat, double lon) { return altura(lat, lon) + nivell / 5 + hora / 100; };
            ms.push_back(m);
        }
        // Second from the end is the 500 hPa message just added. Its copy shares level, time and
        // values, so only the name tells t from gh.
        Grib t = ms.end()[-2];
        t.nom = "t";
        ms.push_back(t);
    }
    const std::string dir = directoritemporal();
    fesgrib(dir, "f.grib", ms);
    // An empty `missatge` means that the import must succeed, and `nivell` and `hora` then say
    // which message it took. Times given as a number count from 0, so --time 1 is 18:00 and --time
    // 2 is past the end.
    struct {
        std::string opcions;
        double nivell;
        long hora;
        std::string missatge;
    } casos[] = {
        {"--var gh", 500, 1200, ""},
        {"--var gh --level 250 --time 1", 250, 1800, ""},
        {"--var gh --time 2000-01-01T18Z --level 850", 850, 1800, ""},
        {"", 0, 0, "several variables in f.grib, choose one with --var: gh t"},
        {"--var q", 0, 0, "no variable q in f.grib (it holds: gh t)"},
        {"--var gh --level 700", 0, 0,
         "--level 700: gh in f.grib has no 700 hPa level (its levels: 850, 500, 250 hPa)"},
        {"--var gh --time 2", 0, 0, "--time 2 is past the end: f.grib has 2 times of gh at 500 hPa, 0 to 1"},
        {"--var gh --time 2000-01-02T00Z", 0, 0,
         "--time 2000-01-02T00:00Z: f.grib has no such time of gh at 500 hPa (its 2 times run from "
         "2000-01-01T12:00Z to 2000-01-01T18:00Z)"},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.opcions);
        // A refusal is tried on the GRIB file alone, since its text is compared whole and names
        // the file.
        Resultat r = c.missatge.empty() ? duesvies(dir, "f.grib", c.opcions) : importa(dir, c.opcions + " f.grib");
        if (!c.missatge.empty()) {
            EXPECT_EQ(r.estat, 1);
            EXPECT_EQ(r.errors, "morvask-import: " + c.missatge + "\n");
            continue;
        }
        ASSERT_EQ(r.estat, 0) << r.errors;
        EXPECT_NE(r.sortida.find("gh at " + std::to_string(int(c.nivell)) + " hPa"), std::string::npos) << r.sortida;
        EXPECT_EQ(r.inici, "inici = 2000-01-01T" + std::to_string(c.hora / 100) + ":00Z\n");
        AnalisiText m = llegirmalla(r.camp);
        // Row 1, column 1 is the south-west corner, 30N 0E, though the message starts at 60N. For
        // 250 hPa at 18:00 that is 5340.25 + 50 + 18 = 5408.25 m.
        EXPECT_NEAR(m.at(1, 1), altura(30, 0) + c.nivell / 5 + c.hora / 100, DECIMA);
    }
    // A NetCDF file of several levels and none at 500 hPa wants --level,
    // as the GRIB file does.
    ms.resize(1);
    ms[0].nivell = 850;
    ms.push_back(ms[0]);
    ms[1].nivell = 700;
    fesgrib(dir, "sense500.grib", ms);
    Resultat r = duesvies(dir, "sense500.grib", "");
    EXPECT_EQ(r.estat, 1);
    EXPECT_EQ(r.errors,
              "morvask-import: gh in sense500.grib has 2 pressure levels (850, 700 hPa), none at 500 hPa: choose one "
              "with --level\n");
}

// Each refusal says why, and leaves the folder with the morvask.txt and
// morvask.inici of an earlier import as they were.
TEST(Grib, ElsRefusatsDeixenLaCarpetaComEra) {
    NECESSITA_GRIB();
    const std::string dir = directoritemporal();
    Grib bo;
    fesgrib(dir, "bo.grib", {bo});
    const std::string octets = llegirfitxer(dir + "/bo.grib");
    Grib m;
    // Six hours after the run of 06:00 is 12:00, the valid time of `bo`, so the two messages
    // differ only in the run they come from.
    m.claus = "set step = 6;";
    m.hora = 600;
    std::vector<Grib> dos = {bo, m};
    fesgrib(dir, "dos.grib", dos);
    Grib alt;
    // From 30N to 60N this gives 1530 to 1560 m, the range that the expected message quotes.
    alt.valor = [](double lat, double) { return 1500 + lat; };
    fesgrib(dir, "alt.grib", {alt});
    Grib forat;
    forat.valor = [](double lat, double lon) { return lat == 40 && lon == 10 ? NAN : altura(lat, lon); };
    fesgrib(dir, "forat.grib", {forat});
    // A value that no packing gives: infinity, in an IEEE-packed field,
    // whose values are the last 4-byte words before "7777".
    Grib ieee;
    ieee.claus = "set packingType = \"grid_ieee\";";
    fesgrib(dir, "infinit.grib", {ieee});
    std::string inf = llegirfitxer(dir + "/infinit.grib");
    // The last four bytes are "7777" and the four before them the last value; 7f800000 is plus
    // infinity as a big-endian IEEE number. The length is given because the text holds zero bytes
    // and would otherwise end at the first of them.
    inf.replace(inf.size() - 8, 4, "\x7f\x80\x00\x00", 4);
    escriurefitxer(dir + "/infinit.grib", inf);
    // Three kinds of damage: a file shorter than its message, a full length without the end mark,
    // and the word GRIB with nothing readable after it.
    escriurefitxer(dir + "/tallat.grib", octets.substr(0, octets.size() - 30));
    escriurefitxer(dir + "/sensefi.grib", octets.substr(0, octets.size() - 4) + "XXXX");
    escriurefitxer(dir + "/brossa.grib", "GRIB" + std::string(200, '\x5a'));
    // The library's own samples of other grids, as 500 hPa heights.
    auto mostra = [&](const std::string& nom, const std::string& fitxer) {
        // Only the name and the level are changed, so each sample keeps its own grid and the
        // refusal must come from that.
        escriurefitxer(dir + "/m.regles",
                       "set shortName = \"gh\"; set typeOfLevel = \"isobaricInhPa\"; set level = 500; write \"" +
                           fitxer + "\";\n");
        std::string errors;
        EXPECT_EQ(executar(dir, "grib_filter m.regles " + std::string(MOSTRES) + nom + ".tmpl", "", nullptr, &errors),
                  0)
            << errors;
    };
    mostra("reduced_gg_pl_grib2", "reduida.grib");
    mostra("regular_gg_pl_grib1", "gaussiana.grib");
    mostra("rotated_ll_pl_grib2", "rotada.grib");
    mostra("polar_stereographic_pl_grib2", "polar.grib");
    mostra("sh_pl_grib2", "espectral.grib");
    // Made from the good file, so its grid is accepted and only the type of level stands in the
    // way.
    escriurefitxer(dir + "/m.regles",
                   "set typeOfLevel = \"surface\"; set shortName = \"z\"; write \"superficie.grib\";\n");
    ASSERT_EQ(executar(dir, "grib_filter m.regles bo.grib", "", nullptr, nullptr), 0);

    // Shared by the four grids that can be interpolated. The spectral message has a text of its
    // own, without this advice.
    const std::string remap =
        ": morvask needs a regular latitude-longitude grid; interpolate it first, e.g. cdo remapbil";
    struct {
        std::string fitxer, missatge;
    } casos[] = {
        {"reduida.grib", "gh at 500 hPa in reduida.grib is on a reduced Gaussian grid (reduced_gg)" + remap},
        {"gaussiana.grib", "gh at 500 hPa in gaussiana.grib is on a regular Gaussian grid (regular_gg)" + remap},
        {"rotada.grib", "gh at 500 hPa in rotada.grib is on a rotated grid (rotated_ll)" + remap},
        {"polar.grib", "gh at 500 hPa in polar.grib is on a projected grid (polar_stereographic)" + remap},
        {"espectral.grib", "gh at 500 hPa in espectral.grib is spectral (sh), not values on a grid"},
        {"tallat.grib", "tallat.grib is cut short or corrupt at its first message"},
        {"sensefi.grib", "sensefi.grib is cut short or corrupt at its first message"},
        {"brossa.grib", "brossa.grib is cut short or corrupt at its first message"},
        {"infinit.grib", "gh at 500 hPa in infinit.grib decodes to values that are not finite: the message is corrupt"},
        {"alt.grib",
         "gh at 500 hPa in alt.grib decodes to heights from 1530 to 1560 m, not all within the 3000 to 7500 m of a "
         "500 hPa field"},
        {"forat.grib", "1 missing values in the box; use --fill"},
        {"superficie.grib",
         "z in superficie.grib is on no pressure level (its levels are of type surface): morvask needs a pressure "
         "level, 500 hPa"},
        {"dos.grib",
         "2 messages of dos.grib hold gh at 500 hPa valid at 2000-01-01T12:00Z, and --var, --level and --time "
         "cannot tell them apart:\n"
         "  message 1: gh, 500 hPa, valid 2000-01-01T12:00Z, from the run of 2000-01-01T12:00Z step 0\n"
         "  message 2: gh, 500 hPa, valid 2000-01-01T12:00Z, from the run of 2000-01-01T06:00Z step 6"},
    };
    Resultat abans = importa(dir, "bo.grib");
    ASSERT_EQ(abans.estat, 0) << abans.errors;
    for (auto& c : casos) {
        // Both files are put back before each case. The start time is one that no message here
        // has, so an importer that wrote morvask.inici before refusing would change it.
        escriurefitxer(dir + "/morvask.txt", abans.camp);
        escriurefitxer(dir + "/morvask.inici", "inici = 1999-12-31T00:00Z\n");
        const Arbre foto = fotografiar(dir);
        std::string errors;
        // Run directly and not through importa, which would remove the two files that must be
        // found unchanged.
        EXPECT_EQ(executar(dir, MORVASK_IMPORT_BIN " " + c.fitxer, "", nullptr, &errors), 1) << c.fitxer;
        // rfind with position 0 matches only at the start, so the importer may print more after
        // the expected text.
        EXPECT_EQ(errors.rfind("morvask-import: " + c.missatge, 0), 0u) << c.fitxer << ": " << errors;
        EXPECT_TRUE(fotografiar(dir) == foto) << c.fitxer << " changed the folder";
    }
}

}  // namespace
