/*
 * Corrects a settings record in place of rejecting it: numbers are pulled to the nearest bound and
 * unknown words replaced by a default, so this step has no error to report.
 */
#include "db/settings.h"
#include "support/text.h"

#include <algorithm>

namespace qm {
namespace {

// An unlisted word, the empty one included, gives the fallback: "Manual" as sort mode becomes
// "smart".
std::string word_or(std::string word, std::initializer_list<std::string_view> allowed,
                    std::string_view fallback) {
  // Exact bytes: neither case nor surrounding blanks are forgiven.
  for (std::string_view w : allowed) {
    if (word == w) return word;
  }
  return std::string(fallback);
}

void normalize_reminder(PeriodicReminder& reminder) {
  reminder.interval_min = std::clamp<std::int64_t>(reminder.interval_min, 5, 480);
  reminder.title = std::string(trim_unicode(reminder.title));
  // Tested after trimming, so a title of blanks alone also gets the default.
  if (reminder.title.empty()) reminder.title = kBlankReminderTitle;
}

}  // namespace

Settings normalize_settings(Settings settings) {
  settings.opacity = std::clamp(settings.opacity, 0.35, 1.0);
  settings.daily_capacity_min = std::clamp<std::int64_t>(settings.daily_capacity_min, 60, 720);
  // An hour of 9 becomes 6 and -1 becomes 0.
  settings.rollover_hour = std::clamp<std::int64_t>(settings.rollover_hour, 0, 6);
  settings.sort_mode = word_or(std::move(settings.sort_mode), {"smart", "manual"}, "smart");
  settings.window_mode = word_or(std::move(settings.window_mode), {"panel", "capsule"}, "panel");
  for (PeriodicReminder& reminder : settings.periodic_reminders) normalize_reminder(reminder);
  return settings;
}

}  // namespace qm
