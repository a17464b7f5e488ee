#pragma once

#include "support/clock.h"

#include <date/date.h>
#include <date/tz.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// RFC 3339 in UTC with "+00:00" and 0, 3, 6 or 9 fractional digits, as few as the value needs:
// "2026-03-01T08:00:00+00:00", "2026-03-01T08:00:00.250+00:00".
std::string format_rfc3339_utc(Instant t);

// The same moment written with a numeric offset in minutes ("+08:00"; 0 gives "+00:00").
std::string format_rfc3339(Instant t, int offset_minutes);

struct OffsetInstant {
  Instant instant;
  int offset_minutes = 0;  // "Z" reads as 0
};
std::optional<OffsetInstant> parse_rfc3339_with_offset(std::string_view text);

// Reads RFC 3339 with "Z"/"z" or a numeric offset, "T"/"t" between date and time, and any
// number of fractional digits (beyond nanoseconds they are cut). nullopt when it is not one, or
// when its moment lies outside what an Instant holds (1677-09-21 to 2262-04-11).
std::optional<Instant> parse_rfc3339(std::string_view text);
// True when the text is RFC 3339 by its form, whether or not its moment fits an Instant.
bool has_rfc3339_form(std::string_view text);

// The instants taken in from users, agents and files: the UTC years 1678 to 2261. The margin to
// the ends of an Instant keeps an offset, a day's shift or an added hour representable.
inline constexpr int kFirstAcceptedYear = 1678;
inline constexpr int kLastAcceptedYear = 2261;
bool is_accepted_instant(Instant t);
bool is_accepted_instant_text(std::string_view text);

// t + d; nullopt past the ends of what an Instant holds.
std::optional<Instant> add_checked(Instant t, std::chrono::nanoseconds d);
// Whole seconds from `from` to `to`, the fraction dropped (toward zero), for any two instants.
std::int64_t whole_seconds_between(Instant from, Instant to);

using Date = date::year_month_day;

// "YYYY-MM-DD"; parse refuses anything else, impossible dates included.
std::string format_date(Date d);
std::optional<Date> parse_date(std::string_view text);
// Why text is not a "YYYY-MM-DD" date: "premature end of input", "input contains invalid
// characters", "input is out of range" or "trailing input"; empty when it is one.
std::string describe_date_error(std::string_view text);
Date add_days(Date d, int days);
Date date_of(Instant t);  // the UTC calendar date

// Local time in a zone, with its daylight-saving rules.
using LocalTime = date::local_time<std::chrono::nanoseconds>;
using TimeZone = const date::time_zone*;

// The machine's zone: TZ when it names a known zone, else the system setting, else UTC.
TimeZone machine_time_zone();
// A zone by its database name ("Europe/Berlin"); nullptr when unknown.
TimeZone find_time_zone(std::string_view name);

LocalTime to_local(Instant t, TimeZone zone);
Date local_date(Instant t, TimeZone zone);
// A local time that occurs twice resolves to the earlier instant; one that does not occur
// (skipped by a clock change) gives nullopt, never a silently moved instant.
std::optional<Instant> from_local(LocalTime local, TimeZone zone);
// As from_local, but a local time skipped by a clock change gives the first instant after the gap.
Instant from_local_or_after_gap(LocalTime local, TimeZone zone);
// Midnight plus `hour` hours of a local date; the date must have local times.
LocalTime local_at(Date d, int hour, int minute = 0, int second = 0);
// True when every local time of the date, in any zone, is an Instant.
bool has_local_times(Date d);

}  // namespace qm
