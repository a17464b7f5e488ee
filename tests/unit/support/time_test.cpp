#include "support/time.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(Time, WritesUtcWithAsManyFractionGroupsAsNeeded) {
  Instant base = date::sys_days{date::year{2026} / 3 / 1} + 8h;
  EXPECT_EQ(format_rfc3339_utc(base), "2026-03-01T08:00:00+00:00");
  EXPECT_EQ(format_rfc3339_utc(base + 250ms), "2026-03-01T08:00:00.250+00:00");
  EXPECT_EQ(format_rfc3339_utc(base + 1us), "2026-03-01T08:00:00.000001+00:00");
  EXPECT_EQ(format_rfc3339_utc(base + 7ns), "2026-03-01T08:00:00.000000007+00:00");
  EXPECT_EQ(format_rfc3339(base + 12s + 1ms, -330), "2026-03-01T02:30:12.001-05:30");
  EXPECT_EQ(format_rfc3339(base - 9h, 60), "2026-03-01T00:00:00+01:00");  // the local day turns
}

TEST(Time, ReadsZuluAndOffsetsAndRefusesMalformedText) {
  Instant want = date::sys_days{date::year{2026} / 3 / 1} + 8h + 500ms;
  EXPECT_EQ(parse_rfc3339("2026-03-01T08:00:00.5Z"), want);
  EXPECT_EQ(parse_rfc3339("2026-03-01T09:30:00.500+01:30"), want);
  EXPECT_EQ(parse_rfc3339("2026-03-01T03:00:00.5-05:00"), want);
  EXPECT_EQ(parse_rfc3339(format_rfc3339_utc(want)), want);
  for (const char* bad : {"2026-03-01", "2026-03-01T08:00:00", "2026-02-30T08:00:00Z", "2026-03-01T24:00:00Z",
                          "2026-03-01T08:00:00.Z", "2026-03-01 08:00:00Z", "2026-03-01T08:00:00+0100", "x"}) {
    EXPECT_FALSE(parse_rfc3339(bad).has_value()) << bad;
  }
}

TEST(Time, DatesAndDayArithmetic) {
  auto d = parse_date("2024-02-28");
  ASSERT_TRUE(d);
  EXPECT_EQ(format_date(add_days(*d, 1)), "2024-02-29");
  EXPECT_EQ(format_date(add_days(*d, 2)), "2024-03-01");
  EXPECT_EQ(format_date(add_days(*d, -59)), "2023-12-31");
  EXPECT_FALSE(parse_date("2023-02-29"));
  EXPECT_FALSE(parse_date("2023-2-1"));
  EXPECT_FALSE(parse_date("2023-02-01 "));
}

TEST(Time, LocalTimeAcrossDaylightSavingChanges) {
  TimeZone berlin = find_time_zone("Europe/Berlin");
  ASSERT_NE(berlin, nullptr);
  // 2026-10-25 02:30 happens twice in Berlin: the earlier one is still summer time (+02:00).
  auto twice = from_local(local_at(*parse_date("2026-10-25"), 2, 30), berlin);
  ASSERT_TRUE(twice);
  EXPECT_EQ(format_rfc3339_utc(*twice), "2026-10-25T00:30:00+00:00");
  // 2026-03-29 02:30 does not exist there.
  EXPECT_FALSE(from_local(local_at(*parse_date("2026-03-29"), 2, 30), berlin));
  auto plain = from_local(local_at(*parse_date("2026-07-01"), 4), berlin);
  ASSERT_TRUE(plain);
  EXPECT_EQ(format_rfc3339_utc(*plain), "2026-07-01T02:00:00+00:00");
  EXPECT_EQ(format_date(local_date(*parse_rfc3339("2026-07-01T22:30:00Z"), berlin)), "2026-07-02");
  EXPECT_EQ(find_time_zone("No/Such_Zone"), nullptr);
  EXPECT_NE(machine_time_zone(), nullptr);
}

TEST(Time, ManualClockIsSettable) {
  ManualClock clock(*parse_rfc3339("2026-01-01T00:00:00Z"));
  clock.advance(90s);
  EXPECT_EQ(format_rfc3339_utc(clock.now()), "2026-01-01T00:01:30+00:00");
}

}  // namespace
}  // namespace qm
