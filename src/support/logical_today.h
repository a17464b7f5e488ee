#pragma once

#include "support/time.h"

#include <cstdint>
#include <string>

namespace qm {

// A local wall-clock reading, enough to place it in a logical day.
struct LocalDateHour {
  int year = 1970;
  unsigned month = 1;
  unsigned day = 1;
  int hour = 0;
};

// The logical date ("YYYY-MM-DD") of a local time: days begin at `rollover_hour`, clamped to 0..23.
std::string logical_date_at(const LocalDateHour& local, std::int64_t rollover_hour);

// The logical date of an instant in a zone.
std::string logical_date_of(Instant t, TimeZone zone, std::int64_t rollover_hour);

// Today's logical date in the machine's time zone.
std::string logical_today_for_hour(std::int64_t rollover_hour);

}  // namespace qm
