#pragma once

#include "db/app_snapshot.h"
#include "db/backup.h"
#include "db/settings.h"
#include "db/task_row_set.h"
#include "support/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// The day snapshot as read from the rows: the same lists and values as an AppSnapshot, its
// tasks kept as their columns. The page's answer is written straight from it; the other readers
// take it as an AppSnapshot.
struct DaySnapshot {
  std::string logical_today;
  TaskRowSet tasks;
  // Positions in `tasks` of each list, in the list's order.
  std::vector<std::size_t> today, rollover, upcoming;
  std::int64_t today_focused_sec = 0;
  Settings settings;
  BackupStatus backup_status;

  AppSnapshot to_app_snapshot() const;
  // The text the AppSnapshot record writes, byte for byte (its keys in declared order: the
  // snapshot is only written as the page's answer).
  void write(json::JsonWriter& w) const;
};

}  // namespace qm
