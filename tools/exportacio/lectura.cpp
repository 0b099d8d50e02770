/*
 * Loads a whole run into memory for the export. The descriptor comes first, since its grid fixes
 * the size of a record; the length of the data file divided by that size then gives the number of
 * records, which the time axis needs. The attributes of the run's summary come last. Each step
 * works on what the earlier ones left in the Run, so their order cannot change.
 */
#include "tools/exportacio/lectura.h"

#include <cctype>
#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "io/fitxers.h"
#include "io/instant.h"
#include "io/resum.h"
#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

// The descriptor, its every line that the tool reads readable.
Ctl llegirdescriptor(const std::string& ctl) {
    std::string text;
    if (!llegirlimitat(ctl.c_str(), MAXIMDESCRIPTOR, text))
        throw ErrorEina("cannot open descriptor " + ctl +
                        (errno == ENOENT ? "" : ": " + motiulectura(errno, GRANDESCRIPTOR)));
    Ctl d = llegirctl(text);
    for (const std::string& l : d.linies) {
        Instant t;
        std::istringstream s(l);
        std::string clau, n, tipus, inici;
        s >> clau >> n >> tipus >> inici;
        for (char& c : clau) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // For a line of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the result
        // is empty; the test on `malament` being non-empty keeps such a line from matching.
        std::string sensefinal = l.substr(0, l.find_last_not_of(' ') + 1);
        if (!d.malament.empty() && sensefinal == d.malament)
            throw ErrorEina(ctl + ": cannot read the " + clau + " line: " + d.malament);
        if (clau == "TDEF" && !llegirgrads(inici, &t)) throw ErrorEina(ctl + ": cannot read the start time of: " + l);
    }
    if (!d.x.vist || !d.y.vist)
        throw ErrorEina(ctl + " has no XDEF and YDEF lines: is it a descriptor patched by a run?");
    if (d.tdef.empty()) throw ErrorEina(ctl + " has no TDEF line");
    return d;
}

}  // namespace

Run llegirrun(const Demanda& o, const Camins& c) {
    Run r;
    r.d = llegirdescriptor(c.ctl);
    const Ctl& d = r.d;
    if (!llegirlimitat(c.dat.c_str(), MAXIMDADES, r.bytes))
        throw ErrorEina("cannot open data file " + c.dat +
                        (errno == ENOENT ? "" : ": " + motiulectura(errno, GRANDADES)));
    // Four bytes a value, widened before multiplying so that the product is not computed in int. A
    // grid of 50 rows by 100 columns makes records of 20000 bytes, and a data file of 200000 bytes
    // then holds 10.
    size_t registre = static_cast<size_t>(d.x.n) * d.y.n * 4;
    if (r.bytes.empty()) throw ErrorEina(c.dat + " is empty");
    if (r.bytes.size() % registre)
        throw ErrorEina(c.dat + " holds " + std::to_string(r.bytes.size()) + " bytes, not a whole number of " +
                        std::to_string(d.y.n) + " x " + std::to_string(d.x.n) + " records: does it belong to " + c.ctl +
                        "?");
    r.nt = r.bytes.size() / registre;
    try {
        r.temps = tempsrun(c.run, c.dat, d, r.nt, o.dt, o.dtdonat, o.inicidonat);
    } catch (const std::runtime_error& x) {
        // main catches ErrorEina and not runtime_error in general, so the message is carried over
        // into one.
        throw ErrorEina(x.what());
    }
    // The time axis read it already: a run of an older program has none.
    std::string text;
    if (llegirfitxerresum(c.run, text))
        r.atributs = atributsrun(text, r.avisos);
    else if (errno != ENOENT)
        throw ErrorEina("cannot read " + c.run + ": " + motiufitxerresum(errno));
    return r;
}

}  // namespace morvask::eines
