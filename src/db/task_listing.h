#pragma once

#include "db/sqlite.h"
#include "db/task.h"
#include "db/task_inputs.h"
#include "db/task_rows.h"
#include "db/text_arena.h"
#include "support/json_writer.h"
#include "support/result.h"

#include <cstddef>
#include <span>
#include <vector>

namespace qm {

// The tasks a filter selects, in listing order, each with its checklist: their texts copied out
// of the rows into blocks the listing owns. Reading it costs about what the rows cost, so it is
// read under the database lock and written as text after the lock is let go.
class TaskListing {
 public:
  struct Entry {
    TaskColumns task;
    std::size_t first_subtask = 0;
    std::size_t subtask_count = 0;
  };

  // Tasks by manual_order, then created_at (byte by byte, as SQLite's BINARY collation
  // compares), then the order stored; their checklists by sort_order, then created_at, then the
  // order stored. The title search is applied to the selected rows, without case.
  static Result<TaskListing> read(db::Connection& conn, const TaskFilter& filter);

  const std::vector<Entry>& entries() const { return entries_; }
  std::span<const SubtaskColumns> subtasks_of(const Entry& entry) const {
    return std::span<const SubtaskColumns>(subtasks_).subspan(entry.first_subtask, entry.subtask_count);
  }

  std::vector<Task> to_tasks() const;
  // The array a list of these tasks' Task records writes, byte for byte, in the writer's key order.
  void write(json::JsonWriter& w) const;

 private:
  db::TextArena texts_;
  std::vector<Entry> entries_;
  std::vector<SubtaskColumns> subtasks_;
};

}  // namespace qm
