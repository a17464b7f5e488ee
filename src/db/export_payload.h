#pragma once

#include "db/settings.h"
#include "db/task.h"
#include "support/json_record_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// The export file: every task not in the trash, with its checklist, and the settings.
struct ExportPayload {
  std::uint32_t version = 1;
  std::string exported_at;
  Settings settings;
  std::vector<Task> tasks;
};

const json::Record<ExportPayload>& json_record(const ExportPayload*);

}  // namespace qm
