/*
 * Writes the units of a CF time axis and turns a value on such an axis into an instant. instantcf
 * reads the units from left to right, the date, the clock and then the zone, each step leaving the
 * rest of the text to the next. Then it adds the value to the reference in minutes and splits the
 * sum into day and time. The first check that fails gives its reason in `perque` and leaves `t`
 * untouched.
 */
#include "tools/comu/tempscf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/comu/text.h"

namespace morvask::eines {
namespace {

// Minutes in one of the unit, or 0 for none the tools take.
double minutsde(const std::string& unitat) {
    const std::string u = minuscules(unitat);
    if (u == "seconds" || u == "second" || u == "secs" || u == "sec" || u == "s") return 1 / 60.0;
    if (u == "minutes" || u == "minute" || u == "mins" || u == "min") return 1;
    if (u == "hours" || u == "hour" || u == "hrs" || u == "hr" || u == "h") return 60;
    if (u == "days" || u == "day" || u == "d") return 1440;
    return 0;
}

bool utc(const std::string& zona) {
    const std::string z = minuscules(zona);
    // No zone at all counts as UTC. The blank before "UTC" needs no care, as minuscules drops it.
    return z.empty() || z == "z" || z == "utc" || z == "gmt" || z == "+0" || z == "+00:00" || z == "00:00" ||
           z == "+0:00" || z == "0:00";
}

}  // namespace

std::string unitatscf(const Instant& inici) {
    char unitats[64];
    std::snprintf(unitats, sizeof unitats, "minutes since %04d-%02d-%02d %02d:%02d:00", inici.any, inici.mes, inici.dia,
                  inici.hora, inici.minut);
    return unitats;
}

bool instantcf(double valor, const std::string& unitats, const std::string& calendari, Instant* t,
               std::string* perque) {
    const std::string cal = minuscules(calendari);
    if (!cal.empty() && cal != "standard" && cal != "gregorian" && cal != "proleptic_gregorian") {
        *perque = "its calendar is '" + calendari + "'";
        return false;
    }
    // UNIT since YYYY-MM-DD, then optionally [T ]HH:MM[:SS[.S]] and a zone.
    char unitat[32];
    // A date without a clock time means midnight.
    long a, m, d, h = 0, mi = 0;
    double sg = 0;
    int n = 0;
    const char* u = unitats.c_str();
    // %n is not counted in the result, so 4 means the unit and the whole date were read; `n` is
    // then where the rest begins. The width 31 leaves room for the closing zero.
    if (std::sscanf(u, " %31s since %ld-%ld-%ld%n", unitat, &a, &m, &d, &n) != 4) {
        *perque = "its units are '" + unitats + "', not UNIT since DATE";
        return false;
    }
    std::string resta = u + n;
    if (!resta.empty() && (resta[0] == 'T' || resta[0] == ' ')) {
        int k = 0;
        // When no HH:MM follows, `resta` stays whole, so that in "days since 1970-01-01 UTC" the
        // rest is still checked as a zone.
        if (std::sscanf(resta.c_str() + 1, "%ld:%ld%n", &h, &mi, &k) == 2) {
            resta = resta.substr(1 + k);
            if (!resta.empty() && resta[0] == ':') {
                char* fi;
                // strtod takes a fraction of a second as well and stops at the zone, if there is
                // one.
                sg = std::strtod(resta.c_str() + 1, &fi);
                resta = fi;
            }
        }
    }
    if (!utc(resta)) {
        *perque = "its units are '" + unitats + "', in a time zone other than UTC";
        return false;
    }
    const double minuts = minutsde(unitat);
    if (minuts == 0) {
        *perque = "its units are '" + unitats + "', not seconds, minutes, hours or days";
        return false;
    }
    if (m < 1 || m > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || !std::isfinite(valor)) {
        *perque = "its units are '" + unitats + "'";
        return false;
    }
    // For 6.5 in "hours since 2020-06-13 12:00:00", the reference is 720 minutes into its day and
    // the value adds 390: minute 1110, which is 18:30.
    const double total = std::round((dies1970(a, m, d) * 1440.0 + h * 60 + mi + sg / 60) + valor * minuts);
    // floor, not a plain cast, keeps the minutes of the day from 0 to 1439 for negative totals: -1
    // gives day -1 and minute 1439, 23:59.
    const long dies = static_cast<long>(std::floor(total / 1440));
    const long resti = static_cast<long>(total - dies * 1440.0);
    data1970(dies, &a, &m, &d);
    if (a < 1 || a > 9999) {
        *perque = "it falls in the year " + std::to_string(a);
        return false;
    }
    *t = Instant{static_cast<int>(a), static_cast<int>(m), static_cast<int>(d), static_cast<int>(resti / 60),
                 static_cast<int>(resti % 60)};
    return true;
}

}  // namespace morvask::eines
