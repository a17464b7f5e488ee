#pragma once

#include "support/logical_today.h"
#include "support/time.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// Where the logical day after `logical_date` begins: local H:00 on the calendar day after it,
// the earlier instant when that local time occurs twice, the first instant after the gap when
// the clocks jump over it. nullopt when the date does not read.
std::optional<Instant> next_logical_day_start(const Date& logical_date, unsigned rollover_hour,
                                              TimeZone zone);

// Moves an instant by whole local calendar days keeping its local clock time; a target time
// skipped by a clock change gives the instant plus days x 24 h. None for no or unreadable text.
std::optional<std::string> shift_rfc3339_by_days(const std::optional<std::string>& instant, std::int64_t days,
                                                 TimeZone zone);

}  // namespace qm
