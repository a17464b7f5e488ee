#include "db/task_rows.h"

namespace qm::db {

Status insert_task_row(Connection& conn, const NewTaskRow& row) {
  // Columns are named: an upgraded file keeps another physical column order.
  auto stmt = Statement::prepare(
      conn,
      "INSERT INTO tasks (id, title, priority, estimated_min, start_at, due_at, notes, scheduled_date, "
      "source_app, "
      "recurrence, status, is_focused, focus_started_at, actual_sec, manual_order, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'pending', 0, NULL, 0, ?11, ?12, ?12)");
  if (!stmt) return err(stmt.error());
  stmt->bind(1, row.id);
  stmt->bind(2, row.title);
  stmt->bind(3, row.priority);
  stmt->bind(4, row.estimated_min);
  stmt->bind(5, row.start_at);
  stmt->bind(6, row.due_at);
  stmt->bind(7, row.notes);
  stmt->bind(8, row.scheduled_date);
  stmt->bind(9, row.source_app);
  stmt->bind(10, row.recurrence);
  stmt->bind(11, row.manual_order);
  stmt->bind(12, row.now);
  return run(*stmt);
}

Status insert_subtask_row(Connection& conn, const std::string& id, const std::string& task_id,
                          const std::string& title, std::int64_t sort_order, const std::string& created_at) {
  auto stmt = Statement::prepare(conn,
                                 "INSERT INTO subtasks (id, task_id, title, completed, sort_order, "
                                 "created_at) VALUES (?1, ?2, ?3, 0, ?4, ?5)");
  if (!stmt) return err(stmt.error());
  stmt->bind(1, id);
  stmt->bind(2, task_id);
  stmt->bind(3, title);
  stmt->bind(4, sort_order);
  stmt->bind(5, created_at);
  return run(*stmt);
}

std::int64_t next_manual_order(Connection& conn) {
  auto stmt = Statement::prepare(
      conn, "SELECT COALESCE(MAX(manual_order), -1) + 1 FROM tasks WHERE deleted_at IS NULL");
  if (!stmt || stmt->step() != StepResult::Row) return 0;
  auto value = stmt->integer(0);
  return value ? *value : 0;
}

}  // namespace qm::db
