// An instant of the run's files, to the minute, in UTC: as morvask.inici,
// morvask.run and the tools' --start write it, YYYY-MM-DDTHH:MMZ, and as a
// descriptor's time axis does, HH:MMZDDmonYYYY, on the proleptic Gregorian
// calendar.
#pragma once

#include <string>

#include "io/espai.h"

namespace morvask::io {

struct Instant {
    int any = 0, mes = 0, dia = 0, hora = 0, minut = 0;
};

// "2020-06-13T12:00Z": exactly that form, a date of the calendar from the
// year 1 (no 31 February, 29 February in leap years only), the hour and
// minute in their ranges. False, with `t` untouched, otherwise.
bool llegirinstant(const std::string& text, Instant* t);

// The instant in the form llegirinstant reads.
std::string textinstant(const Instant& t);

// The instant as a descriptor's TDEF line takes it, "12:00Z13jun2020".
std::string textgrads(const Instant& t);

// "12Z12mar2001" or "12:30Z12mar2001" (the month in any case), as the
// descriptors give it. False when it is not one, or not a date of the
// calendar as llegirinstant takes it.
bool llegirgrads(const std::string& text, Instant* t);

// The instant `minuts` later (earlier when negative). A day past the end
// of its month runs on into the next one.
Instant afegirminuts(const Instant& t, long minuts);

// Days from 1970-01-01 to a date, and back.
long dies1970(long any, long mes, long dia);
void data1970(long dies, long* any, long* mes, long* dia);

}  // namespace morvask::io
