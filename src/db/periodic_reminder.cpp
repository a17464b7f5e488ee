/*
 * Supplies the starting break reminder and the tables that map reminders and their quiet ranges to
 * JSON. The reminder's table holds a list of QuietTimeRange, whose own table describes the
 * entries.
 */
#include "db/periodic_reminder.h"

#include "support/json_record.h"

namespace qm {

std::vector<PeriodicReminder> default_periodic_reminders() {
  // Designated initializers must follow the order in which the struct declares its members.
  return {PeriodicReminder{
      .id = "rest-default",
      .title = "久坐休息，起来活动一下",
      .interval_min = 60,
      .start_time = "09:00",
      .end_time = "18:00",
      .weekdays_only = true,
      .enabled = true,
      .quiet_ranges = {QuietTimeRange{.start_time = "12:00", .end_time = "13:30"}},
  }};
}

// The pointer parameter is unnamed and unused; its type alone selects the overload. The static
// table is built on the first call, and later calls return the same object.
const json::Record<QuietTimeRange>& json_record(const QuietTimeRange*) {
  static const json::Record<QuietTimeRange> record("QuietTimeRange",
                                                   {
                                                       json::field("startTime", &QuietTimeRange::start_time),
                                                       json::field("endTime", &QuietTimeRange::end_time),
                                                   });
  return record;
}

const json::Record<PeriodicReminder>& json_record(const PeriodicReminder*) {
  // The keys are the JSON names, so renaming one changes which data can be read. Only quietRanges
  // supplies a fallback, an empty list.
  static const json::Record<PeriodicReminder> record(
      "PeriodicReminder", {
                              json::field("id", &PeriodicReminder::id),
                              json::field("title", &PeriodicReminder::title),
                              json::field("intervalMin", &PeriodicReminder::interval_min),
                              json::field("startTime", &PeriodicReminder::start_time),
                              json::field("endTime", &PeriodicReminder::end_time),
                              json::field("weekdaysOnly", &PeriodicReminder::weekdays_only),
                              json::field("enabled", &PeriodicReminder::enabled),
                              json::field("quietRanges", &PeriodicReminder::quiet_ranges,
                                          [] { return std::vector<QuietTimeRange>{}; }),
                          });
  return record;
}

}  // namespace qm
