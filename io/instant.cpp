/*
 * Converts an instant to and from its two text forms and shifts it by minutes. Both readers fill a
 * local Instant and put it through the same calendar check before copying it out, so a failed read
 * leaves the caller's as it was. Shifts go through a count of days from 1970-01-01, where the ends
 * of months and years need no case of their own.
 */
#include "io/instant.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace morvask::io {

namespace {

const char* const MESOS[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// Checks nothing: the `n` characters from `a` must exist and be digits, which llegirinstant makes
// sure of first.
int xifres(const std::string& s, size_t a, size_t n) {
    int v = 0;
    for (size_t k = a; k < a + n; k++) v = 10 * v + (s[k] - '0');
    return v;
}

// The days of a month on the Gregorian calendar.
int diesmes(int any, int mes) {
    const int DIES[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool traspas = (any % 4 == 0 && any % 100 != 0) || any % 400 == 0;
    return mes == 2 && traspas ? 29 : DIES[mes - 1];
}

// A date of the calendar from the year 1, at a time of the day.
bool valid(const Instant& r) {
    // The month is tested before diesmes is called, because diesmes indexes its table with mes -
    // 1.
    return r.any >= 1 && r.mes >= 1 && r.mes <= 12 && r.dia >= 1 && r.dia <= diesmes(r.any, r.mes) && r.hora >= 0 &&
           r.hora <= 23 && r.minut >= 0 && r.minut <= 59;
}

}  // namespace

bool llegirinstant(const std::string& text, Instant* t) {
    const char* forma = "dddd-dd-ddTdd:ddZ";
    if (text.size() != std::strlen(forma)) return false;
    for (size_t k = 0; k < text.size(); k++) {
        bool xifra = std::isdigit(static_cast<unsigned char>(text[k])) != 0;
        if (forma[k] == 'd' ? !xifra : text[k] != forma[k]) return false;
    }
    Instant r{xifres(text, 0, 4), xifres(text, 5, 2), xifres(text, 8, 2), xifres(text, 11, 2), xifres(text, 14, 2)};
    if (!valid(r)) return false;
    *t = r;
    return true;
}

std::string textinstant(const Instant& t) {
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02dZ", t.any, t.mes, t.dia, t.hora, t.minut);
    return b;
}

std::string textgrads(const Instant& t) {
    char b[64];
    // Month 1 gives index 0 and month 12 gives 11; the month 0 of an Instant not yet set wraps to
    // 11 instead of indexing before the table.
    std::snprintf(b, sizeof b, "%02d:%02dZ%02d%s%04d", t.hora, t.minut, t.dia, MESOS[(t.mes + 11) % 12], t.any);
    return b;
}

bool llegirgrads(const std::string& text, Instant* t) {
    int hora, minut = 0, dia, any, n = 0;
    char mes[4] = {0};
    // "12Z12mar2001" stops the first pattern at the missing colon, with `minut` still 0, and the
    // second one reads it. %3c adds no terminator, so the zeroed fourth byte of `mes` ends the
    // string.
    if (std::sscanf(text.c_str(), "%d:%dZ%d%3c%d%n", &hora, &minut, &dia, mes, &any, &n) != 5 &&
        std::sscanf(text.c_str(), "%dZ%d%3c%d%n", &hora, &dia, mes, &any, &n) != 4)
        return false;
    // %n gives the characters consumed, so text left after the year is refused.
    if (static_cast<size_t>(n) != text.size()) return false;
    for (char& c : mes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int m = 0; m < 12; m++) {
        if (std::strcmp(mes, MESOS[m]) == 0) {
            Instant r{any, m + 1, dia, hora, minut};
            if (!valid(r)) return false;
            *t = r;
            return true;
        }
    }
    return false;
}

// The civil calendar counted in eras of 400 years (146097 days), each
// from a 1 March, so that the leap day ends its year.
long dies1970(long any, long mes, long dia) {
    any -= mes <= 2;
    long era = (any >= 0 ? any : any - 399) / 400;
    long ae = any - era * 400;
    // Days since 1 March: for 13 June, (153 * 3 + 2) / 5 = 92 days of March to May, plus 12, gives
    // 104.
    long dd = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    long de = ae * 365 + ae / 4 - ae / 100 + dd;
    return era * 146097 + de - 719468;
}

void data1970(long dies, long* any, long* mes, long* dia) {
    dies += 719468;
    long era = (dies >= 0 ? dies : dies - 146096) / 146097;
    long de = dies - era * 146097;
    // Takes out the leap days already passed, so that the last day of an era, 146096, gives year
    // 399 and not 400.
    long ae = (de - de / 1460 + de / 36524 - de / 146096) / 365;
    long dd = de - (365 * ae + ae / 4 - ae / 100);
    long mp = (5 * dd + 2) / 153;
    *dia = dd - (153 * mp + 2) / 5 + 1;
    *mes = mp < 10 ? mp + 3 : mp - 9;
    *any = ae + era * 400 + (*mes <= 2);
}

Instant afegirminuts(const Instant& t, long minuts) {
    long total = dies1970(t.any, t.mes, t.dia) * 1440 + t.hora * 60L + t.minut + minuts;
    // Division truncates towards zero, so negative totals are rounded down by hand: -1 gives day
    // -1 and a remainder of 1439, which is 23:59 of the day before.
    long dies = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    long resta = total - dies * 1440, a, m, d;
    data1970(dies, &a, &m, &d);
    return Instant{static_cast<int>(a), static_cast<int>(m), static_cast<int>(d), static_cast<int>(resta / 60),
                   static_cast<int>(resta % 60)};
}

}  // namespace morvask::io
