#pragma once

// Stores of a real user's shape for the bridge benchmarks: tasks with a title, notes on every
// other one, an estimate and two checklist items, written row by row in one transaction.

#include "bench_fixture.h"

#include <string>

namespace qm::bench {

struct TaskRows {
  int count = 0;
  // Spread over `days` days ending at (and including) `last_day`; one day when days is 1.
  std::string last_day;
  int days = 1;
  const char* status = "pending";
  std::string id_prefix = "t";
};

inline void fill_tasks(Database& db, const TaskRows& rows) {
  const Date last = *parse_date(rows.last_day);
  must(db.conn().exec("BEGIN").ok(), "begin");
  auto task = db::Statement::prepare(
      db.conn(),
      "INSERT INTO tasks (id, title, priority, estimated_min, notes, scheduled_date, status, manual_order, "
      "created_at, updated_at, completed_at, actual_sec) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, "
      "?10, "
      "?11)");
  auto sub =
      db::Statement::prepare(db.conn(),
                             "INSERT INTO subtasks (id, task_id, title, completed, sort_order, created_at) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  must(task.ok() && sub.ok(), "prepare fill");
  const bool completed = std::string(rows.status) == "completed";
  for (int i = 0; i < rows.count; ++i) {
    const std::string id = rows.id_prefix + "-" + std::to_string(i);
    const std::string day = format_date(add_days(last, -(i % rows.days)));
    const std::string at = day + "T09:" + std::to_string(10 + i % 50) + ":00+00:00";
    std::optional<std::string> notes;
    if (i % 2 == 0)
      notes = "https://tracker.example/issues/" + std::to_string(i) + " — failing step, see log";
    task->reset();
    task->bind_all(id, "Task " + std::to_string(i) + ": tidy the quarterly report draft",
                   "P" + std::to_string(i % 4), std::int64_t{25}, notes, day, rows.status, std::int64_t{i},
                   at, completed ? std::optional<std::string>(day + "T17:30:00+00:00") : std::nullopt,
                   std::int64_t{completed ? 1500 : 0});
    must(db::run(*task).ok(), "insert task");
    for (int k = 0; k < 2; ++k) {
      sub->reset();
      sub->bind_all(id + "-s" + std::to_string(k), id, "Checklist step " + std::to_string(k + 1),
                    std::int64_t{completed ? 1 : 0}, std::int64_t{k}, at);
      must(db::run(*sub).ok(), "insert subtask");
    }
  }
  must(db.conn().exec("COMMIT").ok(), "commit");
  must(db.conn().exec("ANALYZE").ok(), "analyze");
}

}  // namespace qm::bench
