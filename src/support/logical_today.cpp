/*
 * Turns a moment into a logical date by either of two rules. One subtracts the rollover from the
 * instant and then converts to local time; the other converts first and steps back one calendar
 * day when the local hour is below the rollover.
 */
#include "support/logical_today.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qm {

std::string logical_date_at(const LocalDateHour& local, std::int64_t rollover_hour) {
  using namespace std::chrono;
  const std::int64_t hour = std::clamp<std::int64_t>(rollover_hour, 0, 23);
  sys_days date{year{local.year} / month{local.month} / day{local.day}};
  // With rollover 4, 02:00 on 2024-03-01 gives 2024-02-29: sys_days carries the step across month
  // and year ends.
  if (local.hour < hour) date -= days{1};
  const year_month_day ymd{date};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

Date logical_day_by_elapsed_hours(Instant moment, unsigned rollover_hour, TimeZone zone) {
  // Where clocks jump from 02:00 to 03:00, 04:30 less four elapsed hours is 23:30 the day before,
  // though the local hour has reached 4. A subtraction that leaves the range uses the earliest
  // instant.
  return local_date(add_checked(moment, -std::chrono::hours{rollover_hour}).value_or(Instant::min()), zone);
}

std::string logical_date_by_elapsed_hours(Instant moment, unsigned rollover_hour, TimeZone zone) {
  return format_date(logical_day_by_elapsed_hours(moment, rollover_hour, zone));
}

std::string logical_date_by_local_hour(Instant t, TimeZone zone, std::int64_t rollover_hour) {
  const LocalTime local = to_local(t, zone);
  const auto midnight = date::floor<date::days>(local);
  const date::year_month_day ymd{midnight};
  const auto hour = std::chrono::duration_cast<std::chrono::hours>(local - midnight).count();
  return logical_date_at(LocalDateHour{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                       static_cast<unsigned>(ymd.day()), static_cast<int>(hour)},
                         rollover_hour);
}

std::string logical_today_for_hour(std::int64_t rollover_hour) {
  return logical_date_by_local_hour(system_clock().now(), machine_time_zone(), rollover_hour);
}

}  // namespace qm
