#pragma once

#include "db/backup.h"
#include "db/settings.h"
#include "db/task.h"
#include "support/json_record_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Everything the main window shows for one logical day, read in one call.
struct AppSnapshot {
  std::string logical_today;
  std::vector<Task> today_tasks;
  std::vector<Task> rollover_tasks;
  std::vector<Task> upcoming_tasks;
  std::int64_t today_focused_sec = 0;
  Settings settings;
  BackupStatus backup_status;
};

const json::Record<AppSnapshot>& json_record(const AppSnapshot*);

}  // namespace qm
