/*
 * Picks one pressure level from a list by a tolerant comparison, the first match winning, or fails
 * with a message that lists the levels there are. A requested level is never replaced by another.
 */
#include "tools/importacio/nivell.h"

#include <cmath>
#include <cstdio>

#include "tools/comu/error.h"
#include "tools/comu/text.h"

namespace morvask::eines {
namespace {

const double PROPI = 500;  // hPa

// Levels converted from Pa, or stored as floats, are equal to a
// thousandth of a hPa.
bool igual(double a, double b) { return std::fabs(a - b) < 1e-3; }

std::string llista(const std::vector<double>& nivells) {
    std::string s;
    for (size_t k = 0; k < nivells.size(); k++) s += (k ? ", " : "") + textg(nivells[k]);
    return s + " hPa";
}

}  // namespace

size_t triarnivell(const std::vector<double>& nivells, double demanat, const std::string& nomvar,
                   const std::string& entrada) {
    // Zero or less means no request, so 500 is sought: the levels 850 and 500.0004 give index 1.
    const double cercat = demanat > 0 ? demanat : PROPI;
    for (size_t k = 0; k < nivells.size(); k++)
        if (igual(nivells[k], cercat)) return k;
    if (demanat > 0)
        throw ErrorEina("--level " + textg(demanat) + ": " + nomvar + " in " + entrada + " has no " +
                        textnivell(demanat) + " level (" + (nivells.size() > 1 ? "its levels: " : "its one level: ") +
                        llista(nivells) + ")");
    // Reached only without a request: a lone 700 hPa level gives index 0, whereas asking for 500
    // there has already failed above.
    if (nivells.size() == 1) return 0;
    throw ErrorEina(nomvar + " in " + entrada + " has " + std::to_string(nivells.size()) + " pressure levels (" +
                    llista(nivells) + "), none at 500 hPa: choose one with --level");
}

std::string textnivell(double hpa) { return textg(hpa) + " hPa"; }

}  // namespace morvask::eines
