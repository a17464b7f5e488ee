#pragma once

#include "db/database.h"
#include "tests/support/temp_dir.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qm::bench {

// A throw-away data folder.
using ScratchDir = testing::TempDir;

// Microseconds per call of `op`, run `count` times.
inline double micros_per_op(int count, const std::function<void(int)>& op) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) op(i);
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / count;
}

// The middle of a set of timings (the upper one of the two middle ones).
inline double median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

inline void must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "bench setup failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// A bare connection with the store's pragmas, for the baseline figures.
inline sqlite3* open_bare(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open bare");
  must(sqlite3_exec(db,
                    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA busy_timeout = 5000; "
                    "PRAGMA foreign_keys = ON;",
                    nullptr, nullptr, nullptr) == SQLITE_OK,
       "pragmas");
  return db;
}

// Fills `tasks` with `count` rows spread over the year before and after `today`: days before it
// completed (a handful left pending), days after it pending; every fourth task has a subtask.
inline void fill_year(Database& db, int count, const std::string& today) {
  Date center = *parse_date(today);
  must(db.conn().exec("BEGIN").ok(), "begin");
  auto task = db::Statement::prepare(
      db.conn(),
      "INSERT INTO tasks (id, title, priority, scheduled_date, status, manual_order, created_at, updated_at) "
      "VALUES (?1, ?2, 'P2', ?3, ?4, ?5, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')");
  auto sub =
      db::Statement::prepare(db.conn(),
                             "INSERT INTO subtasks (id, task_id, title, completed, sort_order, created_at) "
                             "VALUES (?1, ?2, 'step', 0, 0, '2026-01-01T00:00:00+00:00')");
  must(task.ok() && sub.ok(), "prepare fill");
  for (int i = 0; i < count; ++i) {
    int offset = (i % 365) - 182;
    std::string id = "task-" + std::to_string(i);
    bool past = offset < 0;
    task->reset();
    // Five past tasks stay pending: they wait for rollover.
    task->bind_all(id, "Task number " + std::to_string(i), format_date(add_days(center, offset)),
                   past && i >= 5 ? "completed" : "pending", i);
    must(db::run(*task).ok(), "insert task");
    if (i % 4 == 0) {
      sub->reset();
      sub->bind_all("sub-" + std::to_string(i), id);
      must(db::run(*sub).ok(), "insert subtask");
    }
  }
  must(db.conn().exec("COMMIT").ok(), "commit");
  must(db.conn().exec("ANALYZE").ok(), "analyze");
}

}  // namespace qm::bench
