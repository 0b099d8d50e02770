// Times on a CF time axis: the units that morvask-netcdf writes for the
// run's axis, and the times that morvask-import reads from any writer's
// axis, so that a file written by the one reads back in the other.
#pragma once

#include <string>

#include "io/instant.h"
#include "tools/espai.h"

namespace morvask::eines {

// The units of a time axis in minutes from `inici`:
// "minutes since 2020-06-13 12:00:00".
std::string unitatscf(const Instant& inici);

// The instant `valor` units after the reference date of `unitats`
// ("hours since 1900-01-01 00:00:00", seconds to days, in UTC), rounded to
// the minute, on the `calendari` of the axis ("" for the default; only the
// Gregorian ones are placed). False, with the reason for the messages in
// `perque` ("its calendar is '360_day'"), when it cannot be placed or
// falls outside the years 1 to 9999.
bool instantcf(double valor, const std::string& unitats, const std::string& calendari, Instant* t, std::string* perque);

}  // namespace morvask::eines
