/*
 * Checks the date a moment belongs to when the day starts at a rollover hour instead of midnight.
 * The rule is tested first on plain local dates and hours, then on instants that a time zone turns
 * into local ones, and last on the running clock.
 */
#include "support/logical_today.h"

#include <gtest/gtest.h>

#include <regex>

namespace qm {
namespace {

TEST(LogicalDate, RolloverHourDecidesTheDay) {
  struct Case {
    LocalDateHour local;
    long long hour;
    const char* expected;
  };
  // An hour below the rollover belongs to the day before: hour 3 with rollover 4 on 1 March gives
  // 28 February, while hour 4 starts the new day.
  const Case cases[] = {
      {{2025, 3, 1, 3}, 4, "2025-02-28"},   {{2024, 3, 1, 3}, 4, "2024-02-29"},  // leap year
      {{2025, 3, 1, 4}, 4, "2025-03-01"},   {{2025, 1, 1, 1}, 4, "2024-12-31"},
      {{2025, 1, 1, 0}, 0, "2025-01-01"},   {{2025, 6, 9, 0}, -3, "2025-06-09"},  // below 0 counts as 0
      {{2025, 6, 9, 22}, 99, "2025-06-08"},                                       // above 23 counts as 23
      {{2025, 6, 9, 23}, 99, "2025-06-09"}, {{987, 6, 9, 12}, 4, "0987-06-09"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logical_date_at(c.local, c.hour), c.expected) << c.expected;
  }
}

TEST(LogicalDate, ReadsTheLocalHourOfAnInstantInItsZone) {
  const TimeZone berlin = find_time_zone("Europe/Berlin");
  ASSERT_NE(berlin, nullptr);
  // 02:59 UTC on 1 March is 03:59 in Berlin (UTC+1): still the last day of February.
  const Instant before = *parse_rfc3339("2025-03-01T02:59:00Z");
  const Instant after = *parse_rfc3339("2025-03-01T03:00:00Z");
  EXPECT_EQ(logical_date_by_local_hour(before, berlin, 4), "2025-02-28");
  EXPECT_EQ(logical_date_by_local_hour(after, berlin, 4), "2025-03-01");
  // In UTC the hour is 2, still below 4. With rollover 0 no hour is below it, so the calendar day
  // stands.
  EXPECT_EQ(logical_date_by_local_hour(before, find_time_zone("UTC"), 4), "2025-02-28");
  EXPECT_EQ(logical_date_by_local_hour(before, find_time_zone("UTC"), 0), "2025-03-01");
}

TEST(LogicalDate, TodayIsADate) {
  // The value depends on when the test runs, so the shape alone is checked.
  EXPECT_TRUE(std::regex_match(logical_today_for_hour(4), std::regex(R"(\d{4}-\d{2}-\d{2})")));
}

}  // namespace
}  // namespace qm
