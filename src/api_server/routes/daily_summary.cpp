/*
 * Computes one day's workload figures and serves them as JSON. The route settles which day is
 * meant, loads the settings and that day's snapshot under a single database lock, and passes them
 * to summarize_day, which needs no database and takes the current time as an argument. Sums
 * saturate, so extreme estimates cannot overflow.
 */
#include "api_server/routes/daily_summary.h"

#include "support/json_generic.h"
#include "support/logical_today.h"
#include "support/saturating.h"
#include "support/text.h"

#include <cmath>
#include <limits>

namespace qm::api {
namespace {

// Rounds to three decimals: 500 of 480 minutes is 1.04166..., scaled to 1041.66..., rounded to
// 1042 and returned as 1.042. A capacity below 1 gives 0 and avoids a division by zero.
double ratio_in_thousandths(std::int64_t estimate, std::int64_t capacity) {
  if (capacity < 1) return 0.0;
  double ratio = static_cast<double>(estimate) / static_cast<double>(capacity);
  return std::round(ratio * 1000.0) / 1000.0;  // halves away from zero
}

// Only pending tasks can be overdue, and only strictly after the due time. A due time that cannot
// be parsed counts as not overdue.
bool is_overdue(const Task& task, Instant now) {
  if (task.status != "pending" || !task.due_at) return false;
  auto due = parse_rfc3339(*task.due_at);
  return due && *due < now;
}

}  // namespace

const json::Record<DailySummary>& json_record(const DailySummary*) {
  using D = DailySummary;
  static const json::Record<D> record(
      "DailySummary",
      {json::field("logicalToday", &D::logical_today),
       json::field("dailyCapacityMin", &D::daily_capacity_min), json::field("totalTasks", &D::total_tasks),
       json::field("pendingTasks", &D::pending_tasks), json::field("completedTasks", &D::completed_tasks),
       json::field("rolloverTasks", &D::rollover_tasks),
       json::field("estimatedTotalMin", &D::estimated_total_min),
       json::field("remainingCapacityMin", &D::remaining_capacity_min),
       json::field("capacityRatio", &D::capacity_ratio), json::field("overdueCount", &D::overdue_count)});
  return record;
}

DailySummary summarize_day(std::string day, std::int64_t capacity_min, const std::vector<Task>& day_tasks,
                           std::uint64_t rollover_count, Instant now) {
  DailySummary summary;
  summary.logical_today = std::move(day);
  summary.daily_capacity_min = capacity_min;
  // Counts the whole list, so it can exceed pending plus completed if a task has some other
  // status.
  summary.total_tasks = day_tasks.size();
  summary.rollover_tasks = rollover_count;
  for (const Task& task : day_tasks) {
    const bool pending = task.status == "pending";
    const bool completed = task.status == "completed";
    if (pending) ++summary.pending_tasks;
    if (completed) ++summary.completed_tasks;
    // Completed work still uses up the day's capacity, so its estimate counts as well; missing,
    // zero and negative estimates are left out.
    if ((pending || completed) && task.estimated_min && *task.estimated_min >= 1) {
      summary.estimated_total_min = saturating_add(summary.estimated_total_min, *task.estimated_min);
    }
    if (is_overdue(task, now)) ++summary.overdue_count;
  }
  std::int64_t remaining = saturating_sub(capacity_min, summary.estimated_total_min);
  // An overbooked day shows zero left, and the ratio carries the excess: 540 minutes against 480
  // gives -60, stored as 0, with a ratio of 1.125.
  summary.remaining_capacity_min = remaining < 0 ? 0 : remaining;
  summary.capacity_ratio = ratio_in_thousandths(summary.estimated_total_min, capacity_min);
  return summary;
}

ApiResponse summary_route(const SharedDb& db, const std::optional<std::string>& date) {
  std::optional<std::string> requested;
  if (date) {
    // A blank date is treated like a missing one and leads to the current logical day.
    std::string_view trimmed = trim_unicode(*date);
    if (!trimmed.empty()) requested = std::string(trimmed);
  }
  auto guard = db->lock();
  if (!guard) return err_response(500, kInternalError, guard.error());
  Database& database = **guard;
  auto settings = database.get_settings();
  if (!settings) return map_db_error(settings.error());
  // The default day depends on the rollover hour, which is why the settings are loaded before the
  // day is chosen.
  std::string day = requested ? *requested
                              : logical_date_by_local_hour(database.clock().now(), database.time_zone(),
                                                           settings->rollover_hour);
  auto snapshot = database.get_snapshot(day);
  if (!snapshot) return map_db_error(snapshot.error());
  // Rollover tasks add only their number here; the estimates are summed from today_tasks alone.
  DailySummary summary = summarize_day(day, settings->daily_capacity_min, snapshot->today_tasks,
                                       snapshot->rollover_tasks.size(), database.clock().now());
  return ok_response(json::to_generic(summary), 200, false);
}

}  // namespace qm::api
