#pragma once

#include "db/sqlite.h"
#include "db/task.h"
#include "db/task_rows.h"
#include "db/text_arena.h"
#include "support/json_writer.h"
#include "support/result.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Tasks read from their rows with their checklists, the texts copied into blocks the set owns.
// Reading costs about what the rows cost and writing goes straight from the columns, so a large
// answer is read under the database lock and written as text after the lock is let go.
class TaskRowSet {
 public:
  struct Entry {
    TaskColumns task;
    std::size_t first_subtask = 0;
    std::size_t subtask_count = 0;
  };

  // The error contexts of one task query.
  struct QueryTexts {
    std::string_view prepare, query, row;
  };

  // The order tasks are given in: ties keep the order they were stored in.
  enum class Order {
    Manual,          // manual_order, then created_at (byte by byte, as SQLite's BINARY collation)
    DateThenManual,  // scheduled_date, then as Manual
  };

  // Adds the tasks whose row satisfies `condition` (its texts bound to ?1, ?2, ...) and that
  // `keep` accepts, in `order`; gives the positions of the added entries in that order.
  Result<std::vector<std::size_t>> add_tasks(const db::Connection& conn, const std::string& condition,
                                             const std::vector<std::string>& params, Order order,
                                             const QueryTexts& texts,
                                             const std::function<bool(const TaskColumns&)>& keep = {});

  // Where the checklists are read from: joined to the tasks a condition selects, or the whole
  // subtasks table in one pass, the cheaper way when the set holds nearly every task.
  enum class Checklists { OfSelected, WholeTable };

  // Gives every entry its checklist, by sort_order, then created_at, then the order stored, in one
  // statement over the tasks `condition` selects (their columns unqualified) or over every subtask.
  Status add_checklists(const db::Connection& conn, const std::string& condition,
                        const std::vector<std::string>& params, Checklists from = Checklists::OfSelected);

  const Entry& entry(std::size_t i) const { return entries_[i]; }
  std::size_t size() const { return entries_.size(); }
  std::span<const SubtaskColumns> subtasks_of(const Entry& entry) const {
    return std::span<const SubtaskColumns>(subtasks_).subspan(entry.first_subtask, entry.subtask_count);
  }

  // The entry as its Task record, subtasks copied in.
  Task task_at(std::size_t i) const;
  // The entries at these positions as the list of Task records writes it, byte for byte, in the
  // writer's key order.
  void write_list(json::JsonWriter& w, std::span<const std::size_t> positions) const;

 private:
  db::TextArena texts_;
  std::vector<Entry> entries_;
  std::vector<SubtaskColumns> subtasks_;
};

}  // namespace qm
