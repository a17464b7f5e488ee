#pragma once

#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "db/task.h"
#include "support/time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::api {

struct DailySummary {
  std::string logical_today;
  std::int64_t daily_capacity_min = 0;
  std::uint64_t total_tasks = 0;
  std::uint64_t pending_tasks = 0;
  std::uint64_t completed_tasks = 0;
  std::uint64_t rollover_tasks = 0;
  std::int64_t estimated_total_min = 0;
  std::int64_t remaining_capacity_min = 0;
  double capacity_ratio = 0.0;
  std::uint64_t overdue_count = 0;
};

const json::Record<DailySummary>& json_record(const DailySummary*);

// The counts of one day from its list, its rollover count and the capacity, at `now`.
DailySummary summarize_day(std::string day, std::int64_t capacity_min, const std::vector<Task>& day_tasks,
                           std::uint64_t rollover_count, Instant now);

// GET /api/v1/summary with the decoded "date" parameter, if any.
ApiResponse summary_route(const SharedDb& db, const std::optional<std::string>& date);

}  // namespace qm::api
