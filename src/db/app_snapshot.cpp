/*
 * Describes how the snapshot of a day is written as JSON, pairing each camelCase key with the
 * struct member it comes from.
 */
#include "db/app_snapshot.h"

#include "support/json_record.h"

namespace qm {

// The pointer is unnamed and never read; its type alone picks this overload. The record is a
// function-local static, built on the first call and shared by later ones.
const json::Record<AppSnapshot>& json_record(const AppSnapshot*) {
  using S = AppSnapshot;
  static const json::Record<S> record("AppSnapshot",
                                      {
                                          json::field("logicalToday", &S::logical_today),
                                          json::field("todayTasks", &S::today_tasks),
                                          json::field("rolloverTasks", &S::rollover_tasks),
                                          json::field("upcomingTasks", &S::upcoming_tasks),
                                          json::field("todayFocusedSec", &S::today_focused_sec),
                                          json::field("settings", &S::settings),
                                          json::field("backupStatus", &S::backup_status),
                                      });
  return record;
}

}  // namespace qm
