/*
 * Adds, ticks, deletes and reorders the checklist items of a task, and keeps the task's own status
 * in step with its items. Each change is SQL on the shared connection `conn_`, with failures
 * returned under a short context text. Only toggling an item goes on to the follow step at the
 * end, which recounts the items from the table and may flip the task; adding, deleting and
 * reordering leave the task's status alone.
 */
#include "db/database.h"
#include "db/task_rows.h"
#include "db/task_texts.h"
#include "db/transaction.h"
#include "support/text.h"
#include "support/uuid.h"

namespace qm {

namespace {

using db::with_context;

// One more than the task's highest sort order; 0 when that cannot be read.
std::int64_t next_sort_order(db::Connection& conn, std::string_view task_id) {
  // MAX over no rows is NULL, which becomes -1, so a first item gets 0; orders 0, 1 and 4 give 5,
  // as gaps are not refilled.
  auto stmt = db::Statement::prepare(
      conn, "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM subtasks WHERE task_id = ?1");
  if (!stmt) return 0;
  stmt->bind_all(task_id);
  if (stmt->step() != db::StepResult::Row) return 0;
  auto value = stmt->integer(0);
  return value ? *value : 0;
}

}  // namespace

Result<Subtask> Database::add_subtask(std::string_view task_id, std::string_view title) {
  std::string trimmed(trim_unicode(title));
  if (trimmed.empty()) return err(texts::kSubtaskTitleEmpty);
  if (auto owner = get_task_by_id(task_id); !owner) return std::move(owner).take_error();
  Subtask sub{new_uuid_v4(), std::string(task_id), trimmed, false, next_sort_order(conn_, task_id),
              now_text()};
  auto done = db::insert_subtask_row(conn_, sub.id, sub.task_id, sub.title, sub.sort_order, sub.created_at);
  if (!done) return with_context("add subtask", done.error());
  return sub;
}

Result<Subtask> Database::toggle_subtask(std::string_view subtask_id) {
  auto stmt = db::Statement::prepare(
      conn_, "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE id = ?1");
  if (!stmt) return with_context("subtask not found", stmt.error());
  stmt->bind_all(subtask_id);
  db::StepResult step = stmt->step();
  if (step == db::StepResult::Error) return with_context("subtask not found", stmt->error());
  if (step == db::StepResult::Done) return with_context("subtask not found", db::kNoRows);
  auto read = subtask_from_row(*stmt);
  if (!read) return with_context("subtask not found", read.error());
  Subtask sub = std::move(read).value();
  sub.completed = !sub.completed;

  // `sub.completed` is already flipped here, so the row and the returned item agree.
  auto done = db::execute(conn_, "UPDATE subtasks SET completed = ?1 WHERE id = ?2",
                          std::int64_t{sub.completed ? 1 : 0}, subtask_id);
  if (!done) return with_context("toggle subtask", done.error());

  // Must come after the UPDATE, because the follow step counts the stored flags.
  if (auto followed = follow_subtasks_with_task(sub.task_id); !followed)
    return std::move(followed).take_error();
  return sub;
}

Status Database::delete_subtask(std::string_view subtask_id) {
  // An id that matches no row deletes nothing and still succeeds.
  auto done = db::execute(conn_, "DELETE FROM subtasks WHERE id = ?1", subtask_id);
  if (!done) return with_context("delete subtask", done.error());
  return ok_status();
}

Status Database::reorder_subtasks(std::string_view task_id, const std::vector<std::string>& subtask_ids) {
  return db::in_transaction(conn_, "begin reorder_subtasks tx", "commit reorder_subtasks", [&]() -> Status {
    auto stmt =
        db::Statement::prepare(conn_, "UPDATE subtasks SET sort_order = ?1 WHERE id = ?2 AND task_id = ?3");
    // The list position becomes the sort order, so ids b, a store b as 0 and a as 1. An id of
    // another task matches no row and is passed over without error; items left out of the list
    // keep their old order.
    for (std::size_t i = 0; i < subtask_ids.size(); ++i) {
      if (!stmt) return with_context("reorder subtask " + subtask_ids[i], stmt.error());
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      stmt->reset();
      stmt->bind_all(static_cast<std::int64_t>(i), subtask_ids[i], task_id);
      if (auto done = db::run(*stmt); !done)
        return with_context("reorder subtask " + subtask_ids[i], done.error());
    }
    return ok_status();
  });
}

}  // namespace qm

namespace qm {

Status Database::follow_subtasks_with_task(const std::string& task_id) {
  auto settings = get_settings();
  // Settings that cannot be read count as following being on.
  if (settings && !settings->auto_complete_on_subtasks_done) return ok_status();
  auto count = db::Statement::prepare(conn_,
                                      "SELECT COUNT(*), COALESCE(SUM(CASE WHEN completed = 0 THEN 1 ELSE 0 "
                                      "END), 0) FROM subtasks WHERE task_id = ?1");
  if (!count) return ok_status();
  count->bind_all(task_id);
  if (count->step() != db::StepResult::Row) return ok_status();
  auto total = count->integer(0);
  auto open = count->integer(1);
  // A task without items would have zero open ones and look finished, so it is left as it is.
  if (!total || !open || *total == 0) return ok_status();
  auto task = get_task_by_id(task_id);
  if (!task) return ok_status();
  bool all_done = *open == 0;
  // Toggles only on a mismatch: with 3 items and 1 open, a completed task is flipped and a pending
  // one stays. Any other status is untouched.
  if ((all_done && task->status == "pending") || (!all_done && task->status == "completed")) {
    if (auto toggled = toggle_complete(task_id); !toggled) return std::move(toggled).take_error();
  }
  return ok_status();
}

}  // namespace qm
