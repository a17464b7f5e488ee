/*
 * Checks instants, calendar dates, zones and the settable clock. An Instant counts nanoseconds in
 * 64 bits, so it reaches from September 1677 to April 2262, and many cases sit at those ends. Text
 * is parsed to an Instant or refused, instants are formatted in UTC or at an offset in minutes,
 * and local times are converted through a zone. Failures come back as empty optionals or a null
 * zone.
 */
#include "support/time.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(Time, WritesUtcWithAsManyFractionGroupsAsNeeded) {
  Instant base = date::sys_days{date::year{2026} / 3 / 1} + 8h;
  EXPECT_EQ(format_rfc3339_utc(base), "2026-03-01T08:00:00+00:00");
  // The fraction is written in groups of three digits and only as far as needed: 250ms takes one
  // group, 1us two and 7ns three. A whole second has no fraction.
  EXPECT_EQ(format_rfc3339_utc(base + 250ms), "2026-03-01T08:00:00.250+00:00");
  EXPECT_EQ(format_rfc3339_utc(base + 1us), "2026-03-01T08:00:00.000001+00:00");
  EXPECT_EQ(format_rfc3339_utc(base + 7ns), "2026-03-01T08:00:00.000000007+00:00");
  // The offset is in minutes: -330 is -05:30, so 08:00:12.001 becomes 02:30:12.001.
  EXPECT_EQ(format_rfc3339(base + 12s + 1ms, -330), "2026-03-01T02:30:12.001-05:30");
  EXPECT_EQ(format_rfc3339(base - 9h, 60), "2026-03-01T00:00:00+01:00");  // the local day turns
}

TEST(Time, ReadsZuluAndOffsetsAndRefusesMalformedText) {
  Instant want = date::sys_days{date::year{2026} / 3 / 1} + 8h + 500ms;
  // One instant in several spellings: 09:30 at +01:30 and 03:00 at -05:00 are both 08:00 UTC, and
  // the number of fraction digits does not matter.
  EXPECT_EQ(parse_rfc3339("2026-03-01T08:00:00.5Z"), want);
  EXPECT_EQ(parse_rfc3339("2026-03-01T09:30:00.500+01:30"), want);
  EXPECT_EQ(parse_rfc3339("2026-03-01T03:00:00.5-05:00"), want);
  EXPECT_EQ(parse_rfc3339(format_rfc3339_utc(want)), want);
  // Refused in turn: no time, no offset, a day February lacks, hour 24, a point without digits, a
  // blank for the T, an offset without its colon, and plain junk.
  for (const char* bad : {"2026-03-01", "2026-03-01T08:00:00", "2026-02-30T08:00:00Z", "2026-03-01T24:00:00Z",
                          "2026-03-01T08:00:00.Z", "2026-03-01 08:00:00Z", "2026-03-01T08:00:00+0100", "x"}) {
    EXPECT_FALSE(parse_rfc3339(bad).has_value()) << bad;
  }
}

TEST(Time, ReadsInstantsOnlyInsideTheRangeAndSaysWhichAreAccepted) {
  // Three separate answers for a text: whether it has the form, whether an Instant can hold it,
  // and whether it is accepted. A text may pass the first and fail the others.
  struct Case {
    const char* text;
    const char* read_back;  // nullptr: no Instant
    bool accepted;
  };
  // Accepted are the whole years 1678 to 2261, judged in UTC: 08:00 at +08:00 on 1 January 1678 is
  // exactly the start. The range test also comes after the offset is applied, so
  // 2262-04-12T07:47:16+08:00 can be read, being 23:47:16 UTC the day before.
  const Case cases[] = {
      {"0000-01-01T00:00:00Z", nullptr, false},
      {"1677-09-21T00:12:43Z", nullptr, false},  // a fraction of a second before the first Instant
      {"1677-09-21T00:12:44Z", "1677-09-21T00:12:44+00:00", false},
      {"1677-12-31T23:59:59.5Z", "1677-12-31T23:59:59.500+00:00", false},
      {"1678-01-01T08:00:00+08:00", "1678-01-01T00:00:00+00:00", true},
      {"2261-12-31T23:59:59.999999999Z", "2261-12-31T23:59:59.999999999+00:00", true},
      {"2262-01-01T00:00:00Z", "2262-01-01T00:00:00+00:00", false},
      {"2262-04-12T07:47:16+08:00", "2262-04-11T23:47:16+00:00", false},
      {"2262-04-11T23:47:17Z", nullptr, false},
      {"2300-06-01T00:00:00Z", nullptr, false},
      {"9999-12-31T23:59:59-23:59", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(has_rfc3339_form(c.text));
    auto read = parse_rfc3339(c.text);
    ASSERT_EQ(read.has_value(), c.read_back != nullptr);
    if (read) {
      EXPECT_EQ(format_rfc3339_utc(*read), c.read_back);
    }
    EXPECT_EQ(is_accepted_instant_text(c.text), c.accepted);
  }
  // The form includes possible field values: year 2300 has the form although no Instant holds it,
  // but month 13 does not.
  EXPECT_FALSE(has_rfc3339_form("2300-13-01T00:00:00Z"));
}

TEST(Time, DayRulesAtTheEndsOfTheRange) {
  // The zones farthest from UTC both ways.
  TimeZone east = find_time_zone("Etc/GMT-14");  // +14:00
  // The Etc names carry the POSIX sign, opposite to the usual one: GMT+12 lies twelve hours behind
  // UTC.
  TimeZone west = find_time_zone("Etc/GMT+12");  // -12:00
  ASSERT_TRUE(east && west);
  const Instant first = Instant::min();
  const Instant last = Instant::max();
  // The last Instant is 23:47:16.854775807 UTC on 11 April. Fourteen hours more is 13:47:16 on the
  // 12th, written correctly although no Instant could hold that sum.
  EXPECT_EQ(format_rfc3339(last, 14 * 60), "2262-04-12T13:47:16.854775807+14:00");
  EXPECT_EQ(format_rfc3339(first, -12 * 60), "1677-09-20T12:12:43.145224192-12:00");
  // Within a day of the ends the local day is read a day inside, never wrapped.
  EXPECT_EQ(format_date(local_date(last, east)), "2262-04-11");
  EXPECT_EQ(format_date(local_date(first, west)), "1677-09-21");
  EXPECT_EQ(format_date(local_date(*parse_rfc3339("2262-04-01T12:00:00Z"), east)), "2262-04-02");
  EXPECT_EQ(format_date(local_date(*parse_rfc3339("1677-10-01T12:00:00Z"), west)), "1677-10-01");

  // A sum outside the range gives an empty optional instead of wrapping round.
  EXPECT_FALSE(add_checked(last, std::chrono::nanoseconds{1}));
  EXPECT_FALSE(add_checked(first, -1h));
  EXPECT_EQ(add_checked(first, 1h), first + 1h);
  // Further apart than a nanosecond count reaches.
  EXPECT_EQ(whole_seconds_between(first, last), 18446744073);
  // The ends lie 2^64 - 1 nanoseconds apart, or 18446744073.7 seconds. The fraction is cut toward
  // zero in both directions, so the negative result is not rounded down to ...074.
  EXPECT_EQ(whole_seconds_between(last, first), -18446744073);
  EXPECT_EQ(whole_seconds_between(first, first + 1500ms), 1);

  // Dates are not bound to the Instant range: 9999-12-31 parses, yet has no local times. Days
  // right at the ends are refused too.
  for (const auto& [date, has] : std::vector<std::pair<const char*, bool>>{{"1677-09-21", false},
                                                                           {"1677-09-23", true},
                                                                           {"2262-04-09", true},
                                                                           {"2262-04-10", false},
                                                                           {"9999-12-31", false}}) {
    EXPECT_EQ(has_local_times(*parse_date(date)), has) << date;
  }
}

TEST(Time, DatesAndDayArithmetic) {
  auto d = parse_date("2024-02-28");
  ASSERT_TRUE(d);
  EXPECT_EQ(format_date(add_days(*d, 1)), "2024-02-29");
  EXPECT_EQ(format_date(add_days(*d, 2)), "2024-03-01");
  // 28 days back from 28 February is 31 January, and 31 more is 31 December.
  EXPECT_EQ(format_date(add_days(*d, -59)), "2023-12-31");
  // 2023 is no leap year; months and days need two digits, and nothing may follow the date.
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
  // The minute defaults to zero. Berlin is at +02:00 in July, so 04:00 there is 02:00 UTC.
  auto plain = from_local(local_at(*parse_date("2026-07-01"), 4), berlin);
  ASSERT_TRUE(plain);
  EXPECT_EQ(format_rfc3339_utc(*plain), "2026-07-01T02:00:00+00:00");
  // 22:30 UTC is already 00:30 of the next day in Berlin.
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
