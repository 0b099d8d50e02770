// The CF time axis: what morvask-netcdf writes reads back in
// morvask-import to the same instants, and the axes of other writers read
// as they say or refused with their reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/instant.h"
#include "tools/comu/tempscf.h"

using morvask::eines::instantcf;
using morvask::eines::unitatscf;
using morvask::io::afegirminuts;
using morvask::io::Instant;
using morvask::io::textinstant;

namespace {

// Pairs four start instants with six offsets and sends each pair through unitatscf and instantcf,
// the writer and the reader of the axis. The instant expected comes from afegirminuts on the same
// pair, so the two halves must agree with that arithmetic as well as with each other.
TEST(TempsCf, ElQueSEscriuEsLlegeixIgual) {
    EXPECT_EQ(unitatscf(Instant{2001, 3, 12, 12, 0}), "minutes since 2001-03-12 12:00:00");
    // Year, month, day, hour and minute below their full width are padded with zeros, the year to
    // four digits.
    EXPECT_EQ(unitatscf(Instant{7, 1, 2, 3, 4}), "minutes since 0007-01-02 03:04:00");
    const Instant inicis[] = {{2001, 3, 12, 12, 0}, {2020, 2, 29, 23, 45}, {1, 1, 1, 0, 0}, {9999, 12, 31, 23, 59}};
    // The offsets cross day, month and year ends both ways: 15 minutes after 2020-02-29 23:45 is 1
    // March 00:00, and 366 days after it falls in 2021.
    const long minuts[] = {0, 15, 1439, 60 * 24 * 366, -1, -60 * 24 * 365};
    for (const Instant& inici : inicis)
        for (long m : minuts) {
            const Instant esperat = afegirminuts(inici, m);
            const std::string cas = unitatscf(inici) + " + " + std::to_string(m);
            Instant t;
            std::string perque;
            const bool llegit = instantcf(static_cast<double>(m), unitatscf(inici), "standard", &t, &perque);
            // Years 1 to 9999 are readable, both ends included. Five of the 24 pairs leave that
            // range: -1 and -365 days from 0001-01-01 give year 0, and the three positive offsets
            // from 9999-12-31 23:59 give year 10000.
            if (esperat.any < 1 || esperat.any > 9999) {
                EXPECT_FALSE(llegit) << cas;
                EXPECT_EQ(perque, "it falls in the year " + std::to_string(esperat.any)) << cas;
            } else {
                // ASSERT stops here on a refusal, since t would then hold no instant worth
                // comparing.
                ASSERT_TRUE(llegit) << cas << ": " << perque;
                EXPECT_EQ(textinstant(t), textinstant(esperat)) << cas;
            }
        }
}

TEST(TempsCf, ElsEixosDAltresEscriptors) {
    struct {
        std::string unitats, calendari;
        // A fraction or a negative count is valid: 12.25 days from 1 June 06:00 is 13 June 12:00,
        // and -0.5 hours from 1 March 2020 is 29 February 23:30.
        double valor;
        // A row fills just one of these two: an empty perque means that the axis must be read as
        // instant, otherwise it is the whole reason expected.
        std::string instant, perque;
    } casos[] = {
        {"hours since 1900-01-01 00:00:00.0", "gregorian", 1055844, "2020-06-13T12:00Z", ""},
        {"seconds since 1970-01-01T00:00:00Z", "", 1592049600, "2020-06-13T12:00Z", ""},
        {"days since 2020-06-01 06:00", "proleptic_gregorian", 12.25, "2020-06-13T12:00Z", ""},
        {"Hours since 2020-03-01", "Standard", -0.5, "2020-02-29T23:30Z", ""},
        {"d since 2019-12-31 23:59 UTC", "", 1, "2020-01-01T23:59Z", ""},
        {"minutes since 2020-06-13 12:00 +00:00", "", 5, "2020-06-13T12:05Z", ""},
        // Rounded to the minute, the seconds of the reference too; half
        // a minute rounds up.
        {"hrs since 2020-06-13 12:00:59.9", "", 0, "2020-06-13T12:01Z", ""},
        {"secs since 2020-06-13 12:00:00", "", 29.9, "2020-06-13T12:00Z", ""},
        {"secs since 2020-06-13 12:00:00", "", 30, "2020-06-13T12:01Z", ""},
        {"hours since 2000-01-01", "360_day", 0, "", "its calendar is '360_day'"},
        {"hours since 2000-01-01", "noleap", 0, "", "its calendar is 'noleap'"},
        {"months since 2020-01-01", "", 1, "",
         "its units are 'months since 2020-01-01', not seconds, minutes, hours or days"},
        {"hours since 2020-06-13 12:00 +02:00", "", 0, "",
         "its units are 'hours since 2020-06-13 12:00 +02:00', in a time zone other than UTC"},
        {"hours", "", 0, "", "its units are 'hours', not UNIT since DATE"},
        {"", "", 0, "", "its units are '', not UNIT since DATE"},
        {"hours since 2020-13-01", "", 0, "", "its units are 'hours since 2020-13-01'"},
        {"hours since 2020-06-13 24:00", "", 0, "", "its units are 'hours since 2020-06-13 24:00'"},
        {"hours since 2020-06-13", "", std::nan(""), "", "its units are 'hours since 2020-06-13'"},
        {"days since 0001-01-01", "", -1, "", "it falls in the year 0"},
        {"days since 9999-12-31 12:00", "", 0.5, "", "it falls in the year 10000"},
    };
    for (auto& c : casos) {
        Instant t;
        std::string perque;
        const bool llegit = instantcf(c.valor, c.unitats, c.calendari, &t, &perque);
        EXPECT_EQ(llegit, c.perque.empty()) << c.unitats << " " << c.valor << ": " << perque;
        // Branches on what instantcf returned, not on what the row expects, so a wrong outcome
        // also prints the instant or reason it gave.
        if (llegit)
            EXPECT_EQ(textinstant(t), c.instant) << c.unitats << " " << c.valor;
        else
            EXPECT_EQ(perque, c.perque) << c.unitats << " " << c.valor;
    }
}

}  // namespace
