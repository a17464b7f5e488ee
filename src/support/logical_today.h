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

// The two day rules. The store's steps back rollover_hour hours of elapsed time (the hour is
// clamped to 0..6 by its settings); the clients' and the local API's compares the local clock's
// hour (0..23). They differ only around a clock change, where the repeated or skipped local hour
// can put the same instant on different days.
Date logical_day_by_elapsed_hours(Instant moment, unsigned rollover_hour, TimeZone zone);
std::string logical_date_by_elapsed_hours(Instant moment, unsigned rollover_hour, TimeZone zone);
std::string logical_date_by_local_hour(Instant t, TimeZone zone, std::int64_t rollover_hour);

// Today's logical date by the local hour, on the system clock in the machine's time zone.
std::string logical_today_for_hour(std::int64_t rollover_hour);

}  // namespace qm
