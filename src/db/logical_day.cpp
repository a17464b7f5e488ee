/*
 * Works out where logical days begin and moves instants by local calendar days, and gives Database
 * its rollover hour and current logical date. Local dates are checked for range before conversion,
 * so a date too far away yields no value.
 */
#include "db/logical_day.h"

#include "db/database.h"

namespace qm {

std::optional<Instant> next_logical_day_start(const Date& logical_date, unsigned rollover_hour,
                                              TimeZone zone) {
  if (!logical_date.ok() || !has_local_times(add_days(logical_date, 1))) return std::nullopt;
  return from_local_or_after_gap(local_at(add_days(logical_date, 1), static_cast<int>(rollover_hour)), zone);
}

std::optional<std::string> shift_rfc3339_by_days(const std::optional<std::string>& instant, std::int64_t days,
                                                 TimeZone zone) {
  if (!instant) return std::nullopt;
  auto t = parse_rfc3339(*instant);
  if (!t) return std::nullopt;
  LocalTime local = to_local(*t, zone);
  auto day = date::floor<date::days>(local);
  // A day too far for an Instant gives none, like an instant that does not read.
  constexpr std::int64_t kMostDays = 400 * 366;
  // Checked before the cast to int and the multiplication by 24 below, so neither can overflow.
  if (days > kMostDays || days < -kMostDays) return std::nullopt;
  Date target = add_days(Date{day}, static_cast<int>(days));
  if (!has_local_times(target)) return std::nullopt;
  // Adds the time since local midnight to the target date: 09:30 on 1 March moved by 2 days is
  // 09:30 on 3 March.
  LocalTime moved = LocalTime{date::local_days{target}} + (local - day);
  if (auto found = from_local(moved, zone)) return format_rfc3339_utc(*found);
  auto plain = add_checked(*t, std::chrono::hours{24 * days});
  if (!plain) return std::nullopt;
  return format_rfc3339_utc(*plain);
}

}  // namespace qm

namespace qm {

unsigned Database::effective_rollover_hour() {
  auto settings = get_settings();
  if (!settings) return 4;
  std::int64_t hour = settings->rollover_hour;
  // Limits the stored hour to 0 to 6: 9 becomes 6, -1 becomes 0.
  return static_cast<unsigned>(hour < 0 ? 0 : hour > 6 ? 6 : hour);
}

std::string Database::logical_today() {
  return logical_date_by_elapsed_hours(clock_->now(), effective_rollover_hour(), zone_);
}

}  // namespace qm
