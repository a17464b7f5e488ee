/*
 * Pins down which logical day an instant belongs to and how timed seconds are shared out between
 * days. The date functions are tested on their own, with instants built from local clock readings.
 * The FocusLog tests go through the store: run_timer moves the manual clock and toggles a new task
 * on and off, then the test reads what was booked for each date. Clock changes are treated
 * differently on the two sides: the date function counts elapsed hours, while bookings split at
 * 04:00 on the local clock.
 */
#include "db/logical_day.h"
#include "db_fixture.h"

#include <cstdlib>
#include <ctime>

namespace qm {
namespace {

using testing::local_instant;

// UTC has no clock changes and the other two do, but none falls near the May dates used with this
// list, so one set of expectations fits all three.
const char* const kZones[] = {"UTC", "America/New_York", "Europe/Berlin"};

TEST(LogicalDay, ChangesAtTheRolloverHourInEveryZone) {
  for (const char* name : kZones) {
    TimeZone zone = find_time_zone(name);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(zone, "2025-05-02 03:59:59"), 4, zone),
              "2025-05-01")
        << name;
    EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(zone, "2025-05-02 04:00:00"), 4, zone),
              "2025-05-02")
        << name;
    EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(zone, "2025-05-02 00:00:00"), 0, zone),
              "2025-05-02")
        << name;
    EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(zone, "2025-05-01 23:59:59"), 0, zone),
              "2025-05-01")
        << name;
  }
  // On the spring-forward night elapsed time decides: 04:30 local is still the old day.
  TimeZone ny = find_time_zone("America/New_York");
  // 04:30 summer time is 08:30 UTC; four hours earlier is 04:30 UTC, or 23:30 standard time on the
  // 8th. From 05:00 the same step lands exactly on midnight of the 9th.
  EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(ny, "2025-03-09 04:30"), 4, ny), "2025-03-08");
  EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(ny, "2025-03-09 05:00"), 4, ny), "2025-03-09");
}

TEST(LogicalDay, CalendarShiftKeepsTheLocalClockTime) {
  TimeZone ny = find_time_zone("America/New_York");
  TimeZone berlin = find_time_zone("Europe/Berlin");
  struct Case {
    TimeZone zone;
    std::optional<std::string> in;
    std::int64_t days;
    std::optional<std::string> out;
  };
  // The repeated-hour row in New York starts at 01:30 summer time; on 2 November 01:30 occurs at
  // 05:30 and at 06:30 UTC, and the first is wanted. Results are written in UTC, even for a shift
  // of 0 days. Text without an offset gives no result.
  const Case cases[] = {
      // Spring forward: 12:00 stays 12:00, 23 hours later.
      {ny, "2025-03-08T17:00:00+00:00", 1, "2025-03-09T16:00:00+00:00"},
      {berlin, "2025-03-29T11:00:00Z", 1, "2025-03-30T10:00:00+00:00"},
      // Into the skipped hour: plus 24 hours.
      {ny, "2025-03-08T07:30:00Z", 1, "2025-03-09T07:30:00+00:00"},
      // Into the repeated hour: the earlier instant (still summer time).
      {ny, "2025-11-01T05:30:00Z", 1, "2025-11-02T05:30:00+00:00"},
      {berlin, "2025-10-25T00:30:00Z", 1, "2025-10-26T00:30:00+00:00"},
      // Back across the fall change, and other offsets read at their true moment.
      {berlin, "2025-10-27T09:00:00+01:00", -2, "2025-10-25T07:00:00+00:00"},
      {ny, "2025-06-01T08:00:00+08:00", 0, "2025-06-01T00:00:00+00:00"},
      {ny, "2025-06-01T08:00:00.5Z", 7, "2025-06-08T08:00:00.500+00:00"},
      {ny, "not a time", 1, std::nullopt},
      {ny, "2025-06-01T08:00:00", 1, std::nullopt},
      {ny, std::nullopt, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shift_rfc3339_by_days(c.in, c.days, c.zone), c.out) << c.in.value_or("none") << " " << c.days;
  }
}

class RolloverHour : public testing::StoreTest {};

TEST_F(RolloverHour, ComesFromTheSettingsClampedOrFour) {
  EXPECT_EQ(db().effective_rollover_hour(), 4u);  // nothing stored: the defaults
  struct Case {
    std::string document;
    unsigned want;
  };
  // 9 and -3 show the clamp to 0 through 6. An object without the key and text that is not JSON
  // both fall back to 4.
  const Case cases[] = {
      {settings_with("", 9), 6}, {settings_with("", -3), 0}, {settings_with("", 2), 2}, {"{}", 4},
      {"not json", 4},
  };
  for (const auto& c : cases) {
    store_raw_settings(c.document);
    EXPECT_EQ(db().effective_rollover_hour(), c.want) << c.document;
  }
}

TEST(MachineZone, FollowsTz) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may overwrite the storage getenv points to. After this, old only tells
  // an unset TZ from an empty one.
  std::string saved = old != nullptr ? old : "";
  for (const char* name : {"America/New_York", "Europe/Berlin", "UTC"}) {
    setenv("TZ", name, 1);
    tzset();
    TimeZone zone = machine_time_zone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->name(), name);
    EXPECT_EQ(logical_date_by_elapsed_hours(local_instant(zone, "2025-05-02 03:59:59"), 4, zone),
              "2025-05-01");
  }
  if (old != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A timer left paused still holds one of the four focus places, so a test can call run_timer at
// most four times on one store.
class FocusLog : public testing::StoreTest {
 protected:
  // Runs one timer between two local times and gives the seconds added to the task.
  std::int64_t run_timer(const std::string& from, const std::string& to) {
    Task t = create("timer");
    set_local_now(from);
    EXPECT_TRUE(db().toggle_focus(t.id).ok());
    set_local_now(to);
    auto paused = db().toggle_focus(t.id);
    EXPECT_TRUE(paused.ok()) << paused.error();
    return paused.ok() ? paused->actual_sec : -1;
  }
};

TEST_F(FocusLog, SplitsAnIntervalAtTheDayBoundary) {
  EXPECT_EQ(run_timer("2025-05-02 03:50", "2025-05-02 04:10"), 1200);
  EXPECT_EQ(booked("2025-05-01"), 600);
  EXPECT_EQ(booked("2025-05-02"), 600);
}

TEST_F(FocusLog, BooksOnePiecePerDayOfALongRun) {
  // Noon to 04:00 is 16 hours, then come two full days, then 04:00 to noon is 8 hours: 72 in all.
  EXPECT_EQ(run_timer("2025-05-01 12:00", "2025-05-04 12:00"), 3 * 86400);
  EXPECT_EQ(booked("2025-05-01"), 16 * 3600);
  EXPECT_EQ(booked("2025-05-02"), 86400);
  EXPECT_EQ(booked("2025-05-03"), 86400);
  EXPECT_EQ(booked("2025-05-04"), 8 * 3600);
}

TEST_F(FocusLog, DropsFractionsPerPiece) {
  // 0.4 seconds fall on each side of 04:00, and each piece is cut to whole seconds, giving 0 + 0.
  // In the second run 0.5 and 10.2 seconds become 0 and 10.
  EXPECT_EQ(run_timer("2025-05-02 03:59:59.6", "2025-05-02 04:00:00.4"), 0);
  EXPECT_EQ(booked("2025-05-01"), 0);
  EXPECT_EQ(booked("2025-05-02"), 0);
  EXPECT_EQ(run_timer("2025-05-03 03:59:59.5", "2025-05-03 04:00:10.2"), 10);
  EXPECT_EQ(booked("2025-05-02"), 0);
  EXPECT_EQ(booked("2025-05-03"), 10);
}

TEST_F(FocusLog, SpringForwardNightBooksEachDayItsShare) {
  // Saturday 22:00 to Sunday 12:00 local across the 02:00 jump: 13 hours elapsed, 5 of them
  // before Sunday 04:00.
  for (const char* zone : {"America/New_York", "Europe/Berlin"}) {
    open_in(zone);
    std::string saturday = std::string(zone) == "Europe/Berlin" ? "2026-03-28" : "2026-03-07";
    std::string sunday = std::string(zone) == "Europe/Berlin" ? "2026-03-29" : "2026-03-08";
    EXPECT_EQ(run_timer(saturday + " 22:00", sunday + " 12:00"), 13 * 3600) << zone;
    // 22:00 to 02:00 is four hours and 03:00 to 04:00 the fifth; counting four elapsed hours from
    // midnight would put the boundary at 05:00 and give six.
    EXPECT_EQ(booked(saturday), 5 * 3600) << zone;
    EXPECT_EQ(booked(sunday), 8 * 3600) << zone;
  }
}

TEST_F(FocusLog, FallBackNightSplitsAtTheFirstFourOClock) {
  open_in("Europe/Berlin");
  // 2026-10-25: clocks go back at 03:00; Saturday 22:00 to Sunday 12:00 is 15 hours.
  EXPECT_EQ(run_timer("2026-10-24 22:00", "2026-10-25 12:00"), 15 * 3600);
  // 22:00 to 03:00 is five hours, the repeated 02:00 hour is the sixth and 03:00 to 04:00 the
  // seventh.
  EXPECT_EQ(booked("2026-10-24"), 7 * 3600);
  EXPECT_EQ(booked("2026-10-25"), 8 * 3600);
}

}  // namespace
}  // namespace qm
