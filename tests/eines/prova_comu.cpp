// The tools' shared modules: the page writer's templates and escaping,
// the programs run side by side, what is read from GrADS's logs, and
// which levels are physical.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ajuda.h"
#include "tools/comu/fisic.h"
#include "tools/comu/forma.h"
#include "tools/comu/grads.h"
#include "tools/comu/pagina.h"
#include "tools/comu/processos.h"

using namespace morvask::eines;
using morvask::proves::directoritemporal;
using morvask::proves::llegirfitxer;

namespace {

// Builds a set of values with a single text, enough to serve as one item of a list.
Valors item(const std::string& clau, const std::string& valor) {
    Valors v;
    v.text[clau] = valor;
    return v;
}

TEST(Pagina, ElsValorsEscapatsOnVanILesParts) {
    Valors v;
    v.text["nom"] = "a<b>&\"c\" 'd'";
    v.text["buit"] = "";
    // Holds what could end a script's string or the script element itself: a quote, a closing tag,
    // a backslash, a newline and U+2028 in UTF-8. The js: form must turn each into an escape, so
    // "<" becomes \x3c.
    v.text["data"] = "x\"</script>\\\n'\xe2\x80\xa8";
    // Naming the list is enough to create it empty. It has to exist, because a section whose name
    // is unknown throws, as {{#falta}} does below.
    v.llistes["cap"];
    v.llistes["tres"] = {item("r", "1"), item("r", "<2>"), item("r", "3")};
    Valors fill = item("r", "f");
    fill.llistes["nets"] = {item("n", "x"), item("n", "y")};
    // Two levels of nesting: an item of "nets" has only "n", so "r" must come from the enclosing
    // item and "nom" from the page.
    v.llistes["niu"] = {fill};
    // What stands between {{,}} and the end of a section is written between items only, hence
    // "1,&lt;2&gt;,3" with no trailing comma. An empty text counts as absent for {{#}} and {{^}},
    // just as an empty list does.
    struct {
        const char* plantilla;
        std::string pagina;
    } casos[] = {
        {"<p>{{nom}}</p>", "<p>a&lt;b&gt;&amp;&quot;c&quot; &#39;d&#39;</p>"},
        {"s = \"{{js:data}}\";", "s = \"x\\x22\\x3c/script\\x3e\\x5c\\x0a\\x27\\u2028\";"},
        {"[{{#tres}}{{r}}{{,}},{{/tres}}]", "[1,&lt;2&gt;,3]"},
        {"[{{#cap}}{{r}}{{,}},{{/cap}}]", "[]"},
        {"<t>\n{{#cap}}row{{,}}\n{{/cap}}\n</t>", "<t>\n\n</t>"},
        {"{{^cap}}none{{/cap}}{{^tres}}none{{/tres}}", "none"},
        {"{{#buit}}shown{{/buit}}{{^buit}}empty{{/buit}}{{#nom}}!{{/nom}}", "empty!"},
        // An item's names first, then the page's.
        {"{{#niu}}{{r}}:{{#nets}}{{n}}{{r}}{{nom}}{{/nets}}{{/niu}}",
         "f:xfa&lt;b&gt;&amp;&quot;c&quot; &#39;d&#39;yfa&lt;b&gt;&amp;&quot;c&quot; &#39;d&#39;"},
        {"no tags { } }}", "no tags { } }}"},
    };
    for (const auto& c : casos) EXPECT_EQ(omple(c.plantilla, v), c.pagina) << c.plantilla;
    v.apostrofs = false;
    EXPECT_EQ(omple("{{nom}}", v), "a&lt;b&gt;&amp;&quot;c&quot; 'd'");
    // An unknown name, an unclosed section, an unclosed tag and an empty tag must all throw, so
    // that a mistake in a template cannot slip into a page.
    for (const char* dolenta : {"{{falta}}", "{{#tres}}x", "{{#falta}}x{{/falta}}", "{{nom", "{{}}"})
        EXPECT_THROW(omple(dolenta, v), std::runtime_error) << dolenta;
}

TEST(Processos, CadaEstatISenseProcessosQuanSAtura) {
    std::vector<Programa> ps(4);
    ps[0].arguments = {"true"};
    ps[1].arguments = {"false"};
    ps[2].arguments = {"sh", "-c", "exit 3"};
    ps[3].arguments = {"morvask-no-such-program"};
    // The statuses come in the order of the programs, not in the order they finish. A program that
    // cannot be found gives 127, as in a shell.
    EXPECT_EQ(executatots(ps, 2, nullptr), (std::vector<int>{0, 1, 3, 127}));

    // Never more than the bound at once: each notes itself while it runs.
    std::string dir = directoritemporal();
    // Each process creates a file named after its pid, counts the files present and appends the
    // count to "max", which grep leaves out of the count. The sleep keeps the file there long
    // enough for neighbours to overlap.
    std::vector<Programa> nou(6);
    for (auto& p : nou)
        p.arguments = {"sh", "-c",
                       "cd " + dir + " && touch $$ && ls | grep -v max | wc -l >> max && sleep 0.2 && rm $$"};
    std::vector<size_t> acabats;
    executatots(nou, 2, nullptr, [&](size_t k, int estat) {
        EXPECT_EQ(estat, 0);
        acabats.push_back(k);
    });
    EXPECT_EQ(acabats.size(), 6u);
    // With six processes a count is a single digit, so a character above 2 means that the bound
    // was exceeded.
    for (char c : llegirfitxer(dir + "/max")) EXPECT_TRUE(c == '\n' || c == '1' || c == '2') << c;

    // A tic that throws ends what runs, and waits for it.
    Programa llarg;
    // exec lets sleep take over the shell's pid, so the number in the file is that of the process
    // that must be ended.
    llarg.arguments = {"sh", "-c", "echo $$ > " + dir + "/pid; exec sleep 60"};
    // Tics count only once the pid file has content, and the second one throws; by then the
    // process has surely started and its pid can be read.
    int tics = 0;
    EXPECT_THROW(executatots({llarg}, 1,
                             [&] {
                                 if (!llegirfitxer(dir + "/pid").empty() && ++tics > 1)
                                     throw std::runtime_error("prou");
                             }),
                 std::runtime_error);
    pid_t p = std::stoi(llegirfitxer(dir + "/pid"));
    // Signal 0 only asks whether the process exists. ESRCH shows that it was also waited for,
    // since an ended process not yet collected would still be found.
    EXPECT_EQ(kill(p, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Grads, ElQueEsLlegeixDelsRegistres) {
    const std::string log =
        "GrADS banner\nMORVASK-PLOT FRAME 1\nSyntax Error in x\nMORVASK-PLOT ERROR no file\nMORVASK-PLOT FRAME 2\nend";
    EXPECT_EQ(liniesamb(log, "MORVASK-PLOT FRAME "),
              (std::vector<std::string>{"MORVASK-PLOT FRAME 1", "MORVASK-PLOT FRAME 2"}));
    // Lines with GrADS's own "Syntax Error" are picked up besides those with the marker, in log
    // order. The last argument limits the lines, so 1 keeps just the first.
    EXPECT_EQ(errorsgrads(log, "MORVASK-PLOT ERROR", 20), "Syntax Error in x\nMORVASK-PLOT ERROR no file\n");
    EXPECT_EQ(errorsgrads(log, "MORVASK-PLOT ERROR", 1), "Syntax Error in x\n");
    struct {
        std::string text;
        size_t n;
        std::string cua;
    } casos[] = {
        {"a\nb\nc\n", 2, "b\nc\n"}, {"a\nb\nc", 2, "b\nc"}, {"a\n", 5, "a\n"}, {"", 3, ""}, {"a\nb\n", 0, ""},
    };
    // A last line without a newline still counts as a line: the last 2 of "a\nb\nc" are "b\nc".
    // Asking for more lines than there are gives the whole text, and asking for 0 gives none.
    for (const auto& c : casos) EXPECT_EQ(cua(c.text, c.n), c.cua) << c.text << " " << c.n;
}

}  // namespace

// A level is physical only when every value is finite and within the band;
// a value that is not finite outranks one out of the band, wherever each is.
TEST(Fisic, LaBandaIElsValorsNoFinits) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Both limits belong to the band, and nextafter gives the closest float outside each. The case
    // with -114240 before a NaN would fail if the scan stopped at the first value out of the band.
    struct {
        std::vector<float> z;
        Fisic esperat;
    } casos[] = {
        {{5600.0f, 5400.0f, 5800.0f}, Fisic::si},
        {{ALCADAMINIMA, ALCADAMAXIMA}, Fisic::si},
        {{5600.0f, std::nextafter(ALCADAMINIMA, 0.0f)}, Fisic::foradebanda},
        {{std::nextafter(ALCADAMAXIMA, 1e9f), 5600.0f}, Fisic::foradebanda},
        {{-114240.0f, 46040.0f}, Fisic::foradebanda},
        {{-114240.0f, 5600.0f, nan}, Fisic::nofinit},
        {{inf, 5600.0f}, Fisic::nofinit},
        {{5600.0f, -inf}, Fisic::nofinit},
        {{}, Fisic::si},
    };
    for (const auto& c : casos) {
        // The empty case may pass a null pointer with size 0, so nothing may be read before the
        // size is checked.
        EXPECT_EQ(fisic(c.z.data(), c.z.size()), c.esperat) << ::testing::PrintToString(c.z);
        EXPECT_EQ(esfisic(c.z.data(), c.z.size()), c.esperat == Fisic::si);
    }
}

// The shapes of the tools' small texts: the digits' bounds, the mask's
// every position, and one '-' exactly.
TEST(Forma, XifresMascaresIParts) {
    EXPECT_TRUE(xifres("0", 1, 10));
    EXPECT_TRUE(xifres("1234567890", 1, 10));
    EXPECT_FALSE(xifres("12345678901", 1, 10));
    EXPECT_FALSE(xifres("", 1, 10));
    EXPECT_FALSE(xifres("12a", 1, 10));
    EXPECT_FALSE(xifres("+1", 1, 10));
    // In the mask a 9 accepts a digit and other characters must match exactly; the lengths must
    // agree too, so the time without its Z is refused.
    EXPECT_TRUE(ambforma("2020-06-13T12:00Z", "9999-99-99T99:99Z"));
    EXPECT_FALSE(ambforma("2020-06-13T12:00", "9999-99-99T99:99Z"));
    EXPECT_FALSE(ambforma("2020-06-13 12:00Z", "9999-99-99T99:99Z"));
    EXPECT_FALSE(ambforma("2020-06-1xT12:00Z", "9999-99-99T99:99Z"));
    std::string a, b;
    EXPECT_TRUE(partir("3-12", &a, &b));
    EXPECT_EQ(a + "|" + b, "3|12");
    // Either side of the '-' may be empty, so a caller that needs numbers has to check the parts
    // itself.
    EXPECT_TRUE(partir("-", &a, &b));
    EXPECT_EQ(a + "|" + b, "|");
    EXPECT_FALSE(partir("3", &a, &b));
    EXPECT_FALSE(partir("1-2-3", &a, &b));
}
