#pragma once

#include "db/sqlite.h"
#include "db/task.h"
#include "support/json_writer.h"
#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The 25 expressions through which every query reads whole tasks, in row-mapping order.
extern const char* const kTaskColumns;
inline constexpr int kTaskColumnCount = 25;

// Reads the kTaskColumns of a row, in order, into a Task or a record of the same member names
// that holds views of the row's texts; the reader keeps the first column that does not fit.
template <class T>
void read_task_columns(db::RowReader& r, T& t) {
  r.text(t.id);
  r.text(t.title);
  r.text(t.priority);
  r.optional_integer(t.estimated_min);
  r.optional_text(t.start_at);
  r.optional_text(t.due_at);
  r.optional_text(t.notes);
  r.text(t.scheduled_date);
  r.text(t.status);
  r.flag(t.is_focused);
  r.optional_text(t.focus_started_at);
  r.text(t.focus_state);
  r.optional_text(t.attention_message);
  r.optional_text(t.source_app);
  r.optional_text(t.source_bundle_id);
  r.optional_text(t.source_window_title);
  r.optional_integer(t.source_pid);
  r.optional_text(t.source_cwd);
  r.integer(t.actual_sec);
  r.integer(t.manual_order);
  r.text(t.created_at);
  r.text(t.updated_at);
  r.optional_text(t.completed_at);
  r.optional_text(t.deleted_at);
  r.optional_text(t.recurrence);
}

// The same for (id, task_id, title, completed, sort_order, created_at) into a Subtask or views.
template <class S>
void read_subtask_columns(db::RowReader& r, S& s) {
  r.text(s.id);
  r.text(s.task_id);
  r.text(s.title);
  r.flag(s.completed);
  r.integer(s.sort_order);
  r.text(s.created_at);
}

// A task row's columns as task_from_row reads them (same order, same refusals), its texts as
// views of the row or of what holds their copies.
struct TaskColumns {
  std::string_view id, title, priority;
  std::optional<std::int64_t> estimated_min;
  std::optional<std::string_view> start_at, due_at, notes;
  std::string_view scheduled_date, status;
  bool is_focused = false;
  std::optional<std::string_view> focus_started_at;
  std::string_view focus_state;
  std::optional<std::string_view> attention_message, source_app, source_bundle_id, source_window_title;
  std::optional<std::int64_t> source_pid;
  std::optional<std::string_view> source_cwd;
  std::int64_t actual_sec = 0, manual_order = 0;
  std::string_view created_at, updated_at;
  std::optional<std::string_view> completed_at, deleted_at, recurrence;

  static Result<TaskColumns> of_row(const db::Statement& row);
};

// The same for a subtask row of (id, task_id, title, completed, sort_order, created_at).
struct SubtaskColumns {
  std::string_view id, task_id, title;
  bool completed = false;
  std::int64_t sort_order = 0;
  std::string_view created_at;

  static Result<SubtaskColumns> of_row(const db::Statement& row);
};

// The Task record's members before `subtasks`, in its declared order, as its writer writes them.
void write_task_members(json::JsonWriter& w, const TaskColumns& t);

// Maps one row selected with kTaskColumns to a Task without subtasks.
Result<Task> task_from_row(const db::Statement& row);
// Maps one row of (id, task_id, title, completed, sort_order, created_at).
Result<Subtask> subtask_from_row(const db::Statement& row);

}  // namespace qm

namespace qm::db {

// The values of a new pending, idle task row; the other columns take their defaults.
struct NewTaskRow {
  std::string id;
  std::string title;
  std::string priority;
  std::optional<std::int64_t> estimated_min;
  std::optional<std::string> start_at;
  std::optional<std::string> due_at;
  std::optional<std::string> notes;
  std::string scheduled_date;
  std::optional<std::string> source_app;
  std::optional<std::string> recurrence;
  std::int64_t manual_order = 0;
  std::string now;  // created_at and updated_at
};

// The import's upsert of one whole task (its words already as the store keeps them). A new task
// is never focused; an existing one keeps its focus flag and timer unless close_focus is true.
extern const char* const kUpsertTask;
void bind_task_upsert(Statement& stmt, const Task& task, bool close_focus);

// Both give the database's own error text; callers add their context.
Status insert_task_row(Connection& conn, const NewTaskRow& row);
Status insert_subtask_row(Connection& conn, const std::string& id, const std::string& task_id,
                          const std::string& title, std::int64_t sort_order, const std::string& created_at);

// The task a read-back of the row insert_task_row just stored gives, without subtasks: its values,
// and the defaults of the columns the insert leaves out.
Task task_of_new_row(NewTaskRow row);

// One more than the highest manual order outside the trash; 0 when that cannot be read.
std::int64_t next_manual_order(Connection& conn);

}  // namespace qm::db
