/*
 * Moves tasks to the trash and back by setting or clearing deleted_at, so the row stays in the
 * table.
 */
#include "db/database.h"
#include "db/transaction.h"

namespace qm {

namespace {

using db::with_context;

}  // namespace

Status Database::soft_delete_task(std::string_view task_id) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return std::move(loaded).take_error();
  const Task& t = *loaded;
  // One clock reading gives both the end of the settled focus time and the deletion stamp.
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  auto trashed = settle_and_write(t, now, [&](std::int64_t total) -> Status {
    return db::execute(conn_,
                       "UPDATE tasks SET deleted_at = ?1, is_focused = 0, focus_started_at = NULL, "
                       "actual_sec = ?2, updated_at = ?1 WHERE id = ?3",
                       now_s, total, t.id);
  });
  if (!trashed) return with_context("soft delete task", trashed.error());
  return ok_status();
}

// Clears deleted_at alone: the focus that deletion ended does not come back, while the settled
// actual_sec stays.
Result<Task> Database::restore_task(std::string_view task_id) {
  auto done = db::execute(conn_, "UPDATE tasks SET deleted_at = NULL, updated_at = ?1 WHERE id = ?2",
                          now_text(), task_id);
  if (!done) return with_context("restore task", done.error());
  return get_task_by_id(task_id);
}

}  // namespace qm
