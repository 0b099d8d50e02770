// The tools' command line: argument vectors and what each gives, a value
// or the one message of its fault; and the help that the same table
// writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/comu/linia.h"

using morvask::eines::ErrorLinia;
using morvask::eines::Linia;
using morvask::eines::Mida;

namespace {

// One of every kind of option, with the defaults a tool would give.
struct Valors {
    // Each default differs from what the first test's line gives for it, so a value that was never
    // written shows up there as a failure.
    bool prepara = false;
    std::string dir = "def", proj = "latlon";
    long jobs = 4, dt = 15;
    double rotacio = 1;
    Mida mida{1200, 900};
    std::vector<std::string> verifica, fitxers;
    std::string parell;
};

// The table keeps pointers into `v`, not values: a read writes straight to its fields, so `v` must
// outlive the Linia returned here. Returning the table by value is fine, since nothing in it
// points to the local `l`.
Linia taula(Valors* v) {
    Linia l("eina");
    // Where an option has two spellings, messages use the first: `--jobs 257` is reported as `-j`.
    // An empty help text keeps the option readable but leaves it out of the help.
    l.indicador("--prepare", "only set up", &v->prepara)
        .text("-o|--out", "DIR", "the folder", &v->dir)
        .enter("-j|--jobs", "N", "at once", &v->jobs, 1, 256)
        .enter("--dt", "MIN", "", &v->dt, 1, 2147483647, "minutes")
        .real("--rotation", "R", "", &v->rotacio, 0.25, 4)
        .mida("--size", "WxH", "", &v->mida, {200, 150}, {8000, 8000})
        .tria("--proj", "P", "", &v->proj, {"latlon", "nps", "sps"})
        .llista("--verify", "L=F", "", &v->verifica)
        .funcio("--pair", "A,B", "",
                [v](const std::string& s) {
                    // The text thrown here reaches the caller as it stands, with no "(see --help)"
                    // added. The lambda copies the pointer `v`, so it still works after this
                    // function has returned.
                    if (s.find(',') == std::string::npos) throw ErrorLinia("--pair needs A,B, not '" + s + "'");
                    v->parell = s;
                })
        .posicionals(
            "FILE...", [] { return std::string("input file"); }, &v->fitxers, 1, 2);
    return l;
}

// Splits at single blanks: "a b" gives "a" and "b", an empty string gives no words and a blank at
// the end adds none. Two blanks in a row would give an empty word between them.
std::vector<std::string> paraules(const std::string& s) {
    std::vector<std::string> p;
    size_t i = 0;
    while (i < s.size()) {
        size_t f = s.find(' ', i);
        // The last word has no blank after it, so it ends at the end of the string; `i` then
        // becomes size + 1 and the loop stops.
        if (f == std::string::npos) f = s.size();
        p.push_back(s.substr(i, f - i));
        i = f + 1;
    }
    return p;
}

// `linia` split at its blanks ("''" an empty argument): the fault's
// message, or "" when it reads.
std::string llegeix(Linia& l, const std::string& linia) {
    // `p` owns the characters that `argv` points to, so it must stay alive and unchanged until the
    // read is over.
    std::vector<std::string> p = paraules(linia);
    std::vector<const char*> argv = {"eina"};
    // By reference, because the pointer taken from a copy would dangle after each turn. The
    // clearing comes before c_str() so that the pointer is to the empty text.
    for (std::string& a : p) {
        if (a == "''") a.clear();
        argv.push_back(a.c_str());
    }
    try {
        // A line that reads without fault must also give no value here. One that did would fail
        // the test, though "" is still returned.
        auto estat = l.llegir(static_cast<int>(argv.size()), argv.data());
        EXPECT_FALSE(estat.has_value()) << linia;
        return "";
    } catch (const ErrorLinia& e) {
        return e.what();
    }
}

TEST(Linia, ArgumentsEnQualsevolOrdre) {
    Valors v;
    Linia l = taula(&v);
    // Positionals stand before and between the options, and several values sit exactly on a limit
    // (200, 8000, 2147483647, 0.25, 256), which shows that the limits are included.
    ASSERT_EQ(llegeix(l,
                      "a.txt --jobs 8 --prepare -o -x b.txt --verify 24h=a --size 200x8000 --verify 48h=b --dt "
                      "2147483647 --rotation 0.25 --proj sps --pair 1,2 -j 256"),
              "");
    EXPECT_TRUE(v.prepara);
    EXPECT_EQ(v.dir, "-x");  // a value is the next argument, whatever it starts with
    EXPECT_EQ(v.jobs, 256);  // the last one counts
    EXPECT_EQ(v.dt, 2147483647);
    EXPECT_EQ(v.rotacio, 0.25);
    EXPECT_EQ(v.mida.amplada, 200);
    EXPECT_EQ(v.mida.alcada, 8000);
    EXPECT_EQ(v.proj, "sps");
    EXPECT_EQ(v.verifica, (std::vector<std::string>{"24h=a", "48h=b"}));
    EXPECT_EQ(v.parell, "1,2");
    EXPECT_EQ(v.fitxers, (std::vector<std::string>{"a.txt", "b.txt"}));
    // Both spellings name one option, so either finds it whichever was typed. A name that is not
    // in the table is just not given.
    EXPECT_TRUE(l.donada("-j"));
    EXPECT_TRUE(l.donada("--jobs"));
    EXPECT_FALSE(l.donada("--hours"));

    // What is not on the line keeps its default, and is not given.
    Valors w;
    Linia m = taula(&w);
    ASSERT_EQ(llegeix(m, "a.txt"), "");
    EXPECT_FALSE(w.prepara);
    EXPECT_EQ(w.dir, "def");
    EXPECT_EQ(w.jobs, 4);
    EXPECT_EQ(w.mida.amplada, 1200);
    EXPECT_FALSE(m.donada("--jobs"));
}

// Some rows guard against what a plain strtod would let through: it reads 0x1 as 1, which is in
// range, and nan compares false with both limits. 2147483648 is one past the top of `--dt`.
TEST(Linia, CadaFaltaAmbElSeuMissatge) {
    struct {
        const char *linia, *missatge;
    } casos[] = {
        {"a --colour", "unknown option '--colour' (see --help)"},
        {"a -", "unknown option '-' (see --help)"},
        {"a --jobs=3", "unknown option '--jobs=3' (see --help)"},
        {"a --version", "unknown option '--version' (see --help)"},
        {"a -o", "-o needs a value (see --help)"},
        {"", "no input file given (see --help)"},
        {"--prepare", "no input file given (see --help)"},
        {"a b c", "one input file too many: 'c' (see --help)"},
        {"a ''", "an empty argument (see --help)"},
        {"a -j 0", "-j needs a whole number from 1 to 256, not '0'"},
        {"a --jobs 257", "-j needs a whole number from 1 to 256, not '257'"},
        {"a -j 99999999999999999999", "-j needs a whole number from 1 to 256, not '99999999999999999999'"},
        {"a -j 4x", "-j needs a whole number from 1 to 256, not '4x'"},
        {"a -j +4", "-j needs a whole number from 1 to 256, not '+4'"},
        {"a -j -1", "-j needs a whole number from 1 to 256, not '-1'"},
        {"a -j ''", "-j needs a whole number from 1 to 256, not ''"},
        {"a --dt 7.5", "--dt needs a whole number of minutes from 1 to 2147483647, not '7.5'"},
        {"a --dt 2147483648", "--dt needs a whole number of minutes from 1 to 2147483647, not '2147483648'"},
        {"a --rotation 5", "--rotation needs a number from 0.25 to 4, not '5'"},
        {"a --rotation nan", "--rotation needs a number from 0.25 to 4, not 'nan'"},
        {"a --rotation 0x1", "--rotation needs a number from 0.25 to 4, not '0x1'"},
        {"a --rotation 1e999", "--rotation needs a number from 0.25 to 4, not '1e999'"},
        {"a --size 20000x15000", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '20000x15000'"},
        {"a --size 199x150", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '199x150'"},
        {"a --size 1200x900x", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '1200x900x'"},
        {"a --size 1200", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not '1200'"},
        {"a --size x900", "--size needs WIDTHxHEIGHT in pixels, from 200x150 to 8000x8000, not 'x900'"},
        {"a --proj mercator", "--proj is latlon, nps or sps, not 'mercator'"},
        {"a --pair 12", "--pair needs A,B, not '12'"},
        // In the order of the line: the first fault is the one said.
        {"a -j 0 --colour", "-j needs a whole number from 1 to 256, not '0'"},
    };
    for (auto& c : casos) {
        // A new table and new values for each row, so that nothing read before a fault carries
        // over to the next.
        Valors v;
        Linia l = taula(&v);
        // If the line reads without fault the result is "", which no row expects, so that fails
        // too.
        EXPECT_EQ(llegeix(l, c.linia), c.missatge) << c.linia;
    }
}

TEST(Linia, PosicionalsISenseCapPosicional) {
    // One at most: "a second", the noun read after the whole line.
    std::string fitxer, preset;
    std::vector<std::string> p;
    Linia l("eina");
    l.text("--preset", "SET", "", &preset)
        .posicionals(
            "FILE", [&] { return std::string(preset.empty() ? "experiment file" : "analysis"); }, &p, 0, 1);
    // `b` is already one too many when it is met, yet the message says "analysis", which depends
    // on the `--preset` after it.
    EXPECT_EQ(llegeix(l, "a b --preset x"), "a second analysis 'b' (see --help)");
    // The faulty read has already stored "x" in `preset`; without this the noun would still be
    // "analysis".
    preset.clear();
    EXPECT_EQ(llegeix(l, "a b"), "a second experiment file 'b' (see --help)");
    // The minimum is 0, so an empty line is no fault, and nothing of the two failed reads remains
    // in `p`.
    EXPECT_EQ(llegeix(l, ""), "");
    EXPECT_TRUE(p.empty());

    Linia o("eina");
    o.posicional("DIR", "run folder", &fitxer, true);
    EXPECT_EQ(llegeix(o, "x y"), "a second run folder 'y' (see --help)");
    EXPECT_EQ(llegeix(o, ""), "no run folder given (see --help)");
    // The same table reads properly after two faults.
    EXPECT_EQ(llegeix(o, "x"), "");
    EXPECT_EQ(fitxer, "x");

    // A tool that takes none.
    Linia n("eina");
    EXPECT_EQ(llegeix(n, "x"), "unknown argument 'x' (see --help)");
}

TEST(Linia, LAjudaSurtDeLaTaula) {
    Valors v;
    Linia l("eina");
    l.us({"[options] FILE", "--collect DIR"})
        .abans("Does things.\n\nIn two paragraphs.\n")
        .despres("Needs nothing.\n")
        .indicador("--prepare", "only set up the members\nand stop", &v.prepara)
        .text("-o|--out", "DIR", "the folder", &v.dir)
        .enter("--dt", "MIN", "", &v.dt, 1, 2)  // in the prose only
        .columna(12)
        .ambajudaiversio();
    // Help texts start 12 characters after the two leading blanks, and the second line of a text
    // is indented to match. "-o, --out DIR" takes 13, so its text follows after two blanks
    // instead.
    EXPECT_EQ(l.ajuda(),
              "Usage: eina [options] FILE\n"
              "       eina --collect DIR\n"
              "\n"
              "Does things.\n"
              "\n"
              "In two paragraphs.\n"
              "\n"
              "Options:\n"
              "  --prepare   only set up the members\n"
              "              and stop\n"
              "  -o, --out DIR  the folder\n"
              "  --help      show this text\n"
              "  --version   show the version (alone)\n"
              "\n"
              "Needs nothing.\n");

    // The default usage line and column; no list without any help.
    std::string dir;
    // With no column set, the longest name decides: "--dir DIR" is 9 characters, plus two blanks
    // makes 11, and "-x" is padded to that.
    Linia m("eina");
    m.text("--dir", "DIR", "the run", &dir)
        .indicador("-x", "a flag", &v.prepara)
        .posicional("IN.nc", "input", &dir, true);
    EXPECT_EQ(m.ajuda(),
              "Usage: eina [options] IN.nc\n"
              "\n"
              "Options:\n"
              "  --dir DIR  the run\n"
              "  -x         a flag\n");
    // The only option has no help text, so even the "Options:" heading is left out.
    Linia n("eina");
    n.text("--as", "NAME", "", &dir).us({"[--as NAME] DIR"}).abans("Prose.\n");
    EXPECT_EQ(n.ajuda(), "Usage: eina [--as NAME] DIR\n\nProse.\n");
}

}  // namespace
