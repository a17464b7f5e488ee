/*
 * Turns a snapshot held as rows and position lists into either an AppSnapshot with whole tasks or
 * JSON text. Both ways look tasks up by position in the one row set, so each list keeps its own
 * order.
 */
#include "db/day_snapshot.h"

#include "support/json_record.h"

#include <span>

namespace qm {
namespace {

std::vector<Task> tasks_at(const TaskRowSet& tasks, const std::vector<std::size_t>& positions) {
  std::vector<Task> out;
  out.reserve(positions.size());
  for (std::size_t i : positions) out.push_back(tasks.task_at(i));
  return out;
}

}  // namespace

AppSnapshot DaySnapshot::to_app_snapshot() const {
  // Values are matched to the members by position, so their order must follow AppSnapshot's
  // declaration.
  return AppSnapshot{logical_today,
                     tasks_at(tasks, today),
                     tasks_at(tasks, rollover),
                     tasks_at(tasks, upcoming),
                     today_focused_sec,
                     settings,
                     backup_status};
}

void DaySnapshot::write(json::JsonWriter& w) const {
  w.begin_object();
  json::put(w, R"("logicalToday")", logical_today);
  // The keys already carry their quotes, and the lists go in by pointer so no positions are
  // copied.
  for (const auto& [quoted_key, positions] : {std::pair{R"("todayTasks")", &today},
                                              {R"("rolloverTasks")", &rollover},
                                              {R"("upcomingTasks")", &upcoming}}) {
    w.quoted_key(quoted_key);
    tasks.write_list(w, *positions);
  }
  json::put(w, R"("todayFocusedSec")", today_focused_sec);
  w.quoted_key(R"("settings")");
  json::write_value(w, settings);
  w.quoted_key(R"("backupStatus")");
  json::write_value(w, backup_status);
  w.end_object();
}

}  // namespace qm
