/*
 * Grades the levels of a data file and words the result: fisics reads record after record for
 * fisic to judge, and primernofisic reports the first bad one through nofisic.
 */
#include "tools/comu/fisic.h"

#include <cmath>

#include "io/dades.h"

namespace morvask::eines {

Fisic fisic(const float* z, size_t n) {
    Fisic f = Fisic::si;
    for (size_t k = 0; k < n; k++) {
        // A non-finite value decides at once; one outside the band does not, since a later NaN
        // outranks it.
        if (!std::isfinite(z[k])) return Fisic::nofinit;
        if (z[k] < ALCADAMINIMA || z[k] > ALCADAMAXIMA) f = Fisic::foradebanda;
    }
    return f;
}

std::vector<Fisic> fisics(const std::string& dades, int files, int cols) {
    std::vector<Fisic> r;
    for (long k = 0;; k++) {
        std::vector<float> z = llegirregistre(dades, files, cols, k);
        // An empty record marks the end of the whole records.
        if (z.empty()) break;
        r.push_back(fisic(z.data(), z.size()));
    }
    return r;
}

std::string nofisic(const std::string& final) {
    return final == "noconvergeix" ? "not physical: the solve did not converge" : "not physical: values out of range";
}

std::string primernofisic(const std::vector<Fisic>& f, const std::string& final) {
    for (size_t k = 0; k < f.size(); k++)
        if (f[k] != Fisic::si)
            return "time level " + std::to_string(k + 1) + " of " + std::to_string(f.size()) + " is " + nofisic(final);
    return "";
}

}  // namespace morvask::eines
