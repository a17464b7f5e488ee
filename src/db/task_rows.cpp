/*
 * Holds the SQL for task and subtask rows and the conversions between rows, C++ records and JSON
 * members. Reading goes through read_row, which fills either an owning record or a set of column
 * views with the same column readers. Writing either inserts a new pending task from a NewTaskRow
 * or binds a whole Task to an upsert statement that the caller prepares and runs. SQL columns,
 * placeholders and bound arguments are paired by position, so they have to change together.
 */
#include "db/task_rows.h"

namespace qm {

// The order differs from the JSON order: recurrence is last here. add_tasks selects rowid after
// this list and reads it at kTaskColumnCount, so a column added here has to raise that count. A
// NULL focus_state reads as the text default_focus_state() gives.
const char* const kTaskColumns =
    "id, title, priority, estimated_min, start_at, due_at, notes, scheduled_date, status, is_focused, "
    "focus_started_at, COALESCE(focus_state, 'focusing'), attention_message, source_app, source_bundle_id, "
    "source_window_title, source_pid, source_cwd, actual_sec, manual_order, created_at, updated_at, "
    "completed_at, "
    "deleted_at, recurrence";

namespace {

// One row read by `read` into a T; the first column that does not fit refuses it.
template <class T, class Read>
Result<T> read_row(const db::Statement& row, Read read) {
  // The RowReader carries any failure, so one check after the columns is enough, and a partly
  // filled `out` is not returned.
  T out;
  db::RowReader r(row);
  read(r, out);
  if (r.error()) return err(*r.error());
  return out;
}

// The auto parameter lets one reader fill both Task and TaskColumns, so the two forms cannot drift
// apart in how they read a row.
constexpr auto kTaskReader = [](db::RowReader& r, auto& t) { read_task_columns(r, t); };
constexpr auto kSubtaskReader = [](db::RowReader& r, auto& s) { read_subtask_columns(r, s); };

}  // namespace

// Writes neither the braces nor subtasks: the caller opens the object, adds the checklist and
// closes it. The order has to stay that of the Task record in db/task.cpp.
void write_task_members(json::JsonWriter& w, const TaskColumns& t) {
  using json::put;
  put(w, R"("id")", t.id);
  put(w, R"("title")", t.title);
  put(w, R"("priority")", t.priority);
  put(w, R"("estimatedMin")", t.estimated_min);
  put(w, R"("startAt")", t.start_at);
  put(w, R"("dueAt")", t.due_at);
  put(w, R"("notes")", t.notes);
  put(w, R"("scheduledDate")", t.scheduled_date);
  put(w, R"("recurrence")", t.recurrence);
  put(w, R"("status")", t.status);
  put(w, R"("isFocused")", t.is_focused);
  put(w, R"("focusStartedAt")", t.focus_started_at);
  put(w, R"("focusState")", t.focus_state);
  put(w, R"("attentionMessage")", t.attention_message);
  put(w, R"("sourceApp")", t.source_app);
  put(w, R"("sourceBundleId")", t.source_bundle_id);
  put(w, R"("sourceWindowTitle")", t.source_window_title);
  put(w, R"("sourcePid")", t.source_pid);
  put(w, R"("sourceCwd")", t.source_cwd);
  put(w, R"("actualSec")", t.actual_sec);
  put(w, R"("manualOrder")", t.manual_order);
  put(w, R"("createdAt")", t.created_at);
  put(w, R"("updatedAt")", t.updated_at);
  put(w, R"("completedAt")", t.completed_at);
  put(w, R"("deletedAt")", t.deleted_at);
}

Result<Task> task_from_row(const db::Statement& row) { return read_row<Task>(row, kTaskReader); }

Result<Subtask> subtask_from_row(const db::Statement& row) { return read_row<Subtask>(row, kSubtaskReader); }

// The texts are views into the current row. Copy them before the statement steps again, as
// add_tasks does through its arena.
Result<TaskColumns> TaskColumns::of_row(const db::Statement& row) {
  return read_row<TaskColumns>(row, kTaskReader);
}

Result<SubtaskColumns> SubtaskColumns::of_row(const db::Statement& row) {
  return read_row<SubtaskColumns>(row, kSubtaskReader);
}

}  // namespace qm

namespace qm::db {

// The task upsert. A new task is never focused; an existing one keeps its focus flag and timer,
// except that a task the file closes or trashes stops being focused.
const char* const kUpsertTask =
    "INSERT INTO tasks (id, title, priority, estimated_min, start_at, due_at, notes, scheduled_date, "
    "recurrence, "
    "status, is_focused, focus_started_at, focus_state, attention_message, source_app, source_bundle_id, "
    "source_window_title, source_pid, source_cwd, actual_sec, manual_order, created_at, updated_at, "
    "completed_at, "
    "deleted_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, NULL, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
    "?20, "
    "?21, ?22, ?23) "
    "ON CONFLICT(id) DO UPDATE SET title = excluded.title, priority = excluded.priority, "
    "estimated_min = excluded.estimated_min, start_at = excluded.start_at, due_at = excluded.due_at, "
    "notes = excluded.notes, scheduled_date = excluded.scheduled_date, recurrence = excluded.recurrence, "
    "status = excluded.status, focus_state = excluded.focus_state, "
    "attention_message = excluded.attention_message, source_app = excluded.source_app, "
    "source_bundle_id = excluded.source_bundle_id, source_window_title = excluded.source_window_title, "
    "source_pid = excluded.source_pid, source_cwd = excluded.source_cwd, actual_sec = excluded.actual_sec, "
    "manual_order = excluded.manual_order, updated_at = excluded.updated_at, "
    "completed_at = excluded.completed_at, deleted_at = excluded.deleted_at, "
    "is_focused = CASE WHEN ?24 THEN 0 ELSE is_focused END, "
    "focus_started_at = CASE WHEN ?24 THEN NULL ELSE focus_started_at END";

// Only binds; running the statement is left to the caller. The reset comes first because SQLite
// refuses new bindings on a statement that has been stepped and not reset, so one statement can
// serve many tasks. The 23 task values fill ?1 to ?23 and close_focus fills ?24. The task's own
// is_focused and focus_started_at are not bound, and created_at counts only for a new row, as the
// update part does not set it.
void bind_task_upsert(Statement& stmt, const Task& task, bool close_focus) {
  stmt.reset();
  stmt.bind_all(task.id, task.title, task.priority, task.estimated_min, task.start_at, task.due_at,
                task.notes, task.scheduled_date, task.recurrence, task.status, task.focus_state,
                task.attention_message, task.source_app, task.source_bundle_id, task.source_window_title,
                task.source_pid, task.source_cwd, task.actual_sec, task.manual_order, task.created_at,
                task.updated_at, task.completed_at, task.deleted_at, close_focus);
}

Status insert_task_row(Connection& conn, const NewTaskRow& row) {
  // Columns are named: an upgraded file keeps another physical column order.
  auto stmt = Statement::prepare(
      conn,
      "INSERT INTO tasks (id, title, priority, estimated_min, start_at, due_at, notes, scheduled_date, "
      "source_app, "
      "recurrence, status, is_focused, focus_started_at, actual_sec, manual_order, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'pending', 0, NULL, 0, ?11, ?12, ?12)");
  if (!stmt) return err(stmt.error());
  // source_app is ?9 and recurrence ?10 here, unlike in the upsert. `now` is bound once as ?12 and
  // used for both created_at and updated_at, so they start out equal. focus_state is not named, so
  // it takes the column's default.
  stmt->bind_all(row.id, row.title, row.priority, row.estimated_min, row.start_at, row.due_at, row.notes,
                 row.scheduled_date, row.source_app, row.recurrence, row.manual_order, row.now);
  return run(*stmt);
}

// A new item starts unchecked. The caller picks sort_order; equal values fall back to created_at
// and then rowid when TaskRowSet reads the checklist.
Status insert_subtask_row(Connection& conn, const std::string& id, const std::string& task_id,
                          const std::string& title, std::int64_t sort_order, const std::string& created_at) {
  auto stmt = Statement::prepare(conn,
                                 "INSERT INTO subtasks (id, task_id, title, completed, sort_order, "
                                 "created_at) VALUES (?1, ?2, ?3, 0, ?4, ?5)");
  if (!stmt) return err(stmt.error());
  stmt->bind_all(id, task_id, title, sort_order, created_at);
  return run(*stmt);
}

// Builds the record from the values given to insert_task_row, without reading the row back. The
// fixed values, such as the pending status and zero actual_sec, have to match that INSERT. Its
// texts are moved out of the parameter, so a caller that passes its row with std::move should
// insert it first.
Task task_of_new_row(NewTaskRow row) {
  Task t;
  t.id = std::move(row.id);
  t.title = std::move(row.title);
  t.priority = std::move(row.priority);
  t.estimated_min = row.estimated_min;
  t.start_at = std::move(row.start_at);
  t.due_at = std::move(row.due_at);
  t.notes = std::move(row.notes);
  t.scheduled_date = std::move(row.scheduled_date);
  t.recurrence = std::move(row.recurrence);
  t.status = "pending";
  t.is_focused = false;
  t.focus_state = default_focus_state();
  t.source_app = std::move(row.source_app);
  t.actual_sec = 0;
  t.manual_order = row.manual_order;
  // Copied here and moved on the next line; the other order would leave created_at with a
  // moved-from string.
  t.created_at = row.now;
  t.updated_at = std::move(row.now);
  return t;
}

// Gives the place after the last task that is not deleted: orders 0, 1 and 4 give 5. With no such
// task MAX is NULL, so -1 + 1 gives 0. Deleted tasks do not count, so a new task may share its
// number with one of them; listings then order the two by created_at.
std::int64_t next_manual_order(Connection& conn) {
  auto stmt = Statement::prepare(
      conn, "SELECT COALESCE(MAX(manual_order), -1) + 1 FROM tasks WHERE deleted_at IS NULL");
  // A failed prepare, step or read also gives 0, so callers cannot tell a failure from an empty
  // table.
  if (!stmt || stmt->step() != StepResult::Row) return 0;
  auto value = stmt->integer(0);
  return value ? *value : 0;
}

}  // namespace qm::db
