#pragma once

#include "support/json_record_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// One daily interval inside a reminder's window in which it stays silent.
struct QuietTimeRange {
  std::string start_time;  // "HH:MM" as the pages write it; never checked here
  std::string end_time;

  bool operator==(const QuietTimeRange&) const = default;
};

// One periodic break rule; the pages schedule it, the native side only keeps it.
struct PeriodicReminder {
  std::string id;
  std::string title;
  std::int64_t interval_min = 0;
  std::string start_time;
  std::string end_time;
  bool weekdays_only = false;
  bool enabled = false;
  std::vector<QuietTimeRange> quiet_ranges;

  bool operator==(const PeriodicReminder&) const = default;
};

// The one break reminder a fresh settings record carries.
std::vector<PeriodicReminder> default_periodic_reminders();

// Their JSON forms: keys in member order; `quietRanges` may be absent (an empty list).
const json::Record<QuietTimeRange>& json_record(const QuietTimeRange*);
const json::Record<PeriodicReminder>& json_record(const PeriodicReminder*);

// The title a reminder gets when it is saved blank.
inline constexpr const char* kBlankReminderTitle = "定期休息提醒";

}  // namespace qm
