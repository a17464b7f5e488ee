#pragma once

#include "db/sqlite.h"
#include "db/task.h"
#include "db/task_inputs.h"
#include "db/task_row_set.h"
#include "support/json_writer.h"
#include "support/result.h"

#include <cstddef>
#include <vector>

namespace qm {

// The tasks a filter selects, in listing order, each with its checklist (see TaskRowSet).
class TaskListing {
 public:
  // Tasks by manual_order, then created_at, then the order stored; their checklists by
  // sort_order, then created_at, then the order stored. The title search is applied to the
  // selected rows, without case.
  static Result<TaskListing> read(db::Connection& conn, const TaskFilter& filter);

  std::size_t size() const { return order_.size(); }
  std::vector<Task> to_tasks() const;
  // The array a list of these tasks' Task records writes, byte for byte, in the writer's key order.
  void write(json::JsonWriter& w) const;

 private:
  TaskRowSet rows_;
  std::vector<std::size_t> order_;
};

}  // namespace qm
