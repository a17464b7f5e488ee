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
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  auto trashed = settle_and_write(t, now, [&](std::int64_t total) -> Status {
    auto stmt =
        db::Statement::prepare(conn_,
                               "UPDATE tasks SET deleted_at = ?1, is_focused = 0, focus_started_at = NULL, "
                               "actual_sec = ?2, updated_at = ?1 WHERE id = ?3");
    if (!stmt) return err(stmt.error());
    stmt->bind(1, now_s);
    stmt->bind(2, total);
    stmt->bind(3, t.id);
    return db::run(*stmt);
  });
  if (!trashed) return with_context("soft delete task", trashed.error());
  return ok_status();
}

Result<Task> Database::restore_task(std::string_view task_id) {
  auto stmt =
      db::Statement::prepare(conn_, "UPDATE tasks SET deleted_at = NULL, updated_at = ?1 WHERE id = ?2");
  if (!stmt) return with_context("restore task", stmt.error());
  stmt->bind(1, now_text());
  stmt->bind(2, task_id);
  if (auto done = db::run(*stmt); !done) return with_context("restore task", done.error());
  return get_task_by_id(task_id);
}

}  // namespace qm
