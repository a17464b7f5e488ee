/*
 * Creates, reads, updates and reorders tasks in SQLite. The create paths trim and check their
 * input before writing, then share one insert helper whose answer is built from the inserted
 * values. A batch opens the transaction itself and runs each item through the single-task path,
 * which sees that transaction and nests inside it. Updates instead read the stored task, merge the
 * input into it, write the row and read it back. Failures come back as a Result whose text names
 * the step.
 */
#include "db/database.h"
#include "db/planned_instants.h"
#include "db/task_rows.h"
#include "db/task_texts.h"
#include "db/transaction.h"
#include "support/text.h"
#include "support/uuid.h"

#include <string_view>
#include <utility>

namespace qm {

namespace {

using db::with_context;

// The column order is the one subtask_from_row reads by position, so the two must change together.
// Equal sort orders fall back to creation time.
const char* const kSelectSubtasksOfTask =
    "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE task_id = ?1 "
    "ORDER BY sort_order ASC, created_at ASC";

// Expects a title that is already trimmed and not empty. Without a manual_order the task goes one
// past the highest order in the table; a batch passes its own count to spare that query.
Result<Task> insert_created_task(db::Connection& conn, std::string id, std::string title,
                                 const CreateTaskInput& input, const std::string& now,
                                 std::optional<std::int64_t> manual_order) {
  db::NewTaskRow row{std::move(id),
                     std::move(title),
                     normalize_priority(input.priority.value_or("P2")),
                     input.estimated_min,
                     input.start_at,
                     input.due_at,
                     input.notes,
                     input.scheduled_date,
                     input.source_app,
                     normalize_recurrence(input.recurrence),
                     manual_order ? *manual_order : db::next_manual_order(conn),
                     now};
  if (auto done = db::insert_task_row(conn, row); !done) return with_context("create task", done.error());
  // The row is given up only here, because the insert above still reads its strings.
  return db::task_of_new_row(std::move(row));
}

// The caller prepares and binds stmt. The first row that does not map ends the read with its
// error, and the subtasks gathered so far are dropped.
Result<std::vector<Subtask>> read_subtasks(db::Statement& stmt, std::string_view query_context) {
  std::vector<Subtask> out;
  Status read = db::each_row(stmt, query_context, "read subtask", [&]() -> Status {
    auto sub = subtask_from_row(stmt);
    if (!sub) return err(sub.error());
    out.push_back(std::move(sub).value());
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  return out;
}

}  // namespace

// Folds ASCII case only and does not trim: "p1" gives "P1", while "high" and " P1" both fall back
// to "P2".
std::string normalize_priority(std::string_view priority) {
  std::string upper(priority);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "P0" || upper == "P1" || upper == "P2" || upper == "P3") return upper;
  return "P2";
}

// An unknown word counts as no recurrence instead of an error: " Weekly " gives "weekly",
// "monthly" gives nullopt.
std::optional<std::string> normalize_recurrence(const std::optional<std::string>& recurrence) {
  if (!recurrence) return std::nullopt;
  std::string word = ascii_lower(trim_unicode(*recurrence));
  if (word == "daily" || word == "weekdays" || word == "weekly") return word;
  return std::nullopt;
}

Result<Task> Database::create_task(const CreateTaskInput& input) {
  std::string title(trim_unicode(input.title));
  if (title.empty()) return err(texts::kTaskTitleEmpty);
  if (Status dates = check_planned_instants(input.start_at, input.due_at); !dates)
    return std::move(dates).take_error();
  return insert_created_task(conn_, new_uuid_v4(), std::move(title), input, now_text(), std::nullopt);
}

Result<Task> Database::create_task_with_subtasks(const CreateTaskInput& input,
                                                 const std::vector<std::string>& subtask_titles) {
  // One id for the task and one for each title; blank titles are dropped later and leave their ids
  // undrawn.
  UuidDraw ids(1 + subtask_titles.size());
  return create_task_with_ids(input, subtask_titles, ids);
}

// Title and dates are checked before the first write, so refused input leaves the database
// untouched. Within an open transaction a failed write undoes this task alone, which lets a batch
// keep the earlier ones.
Result<Task> Database::create_task_with_ids(const CreateTaskInput& input,
                                            const std::vector<std::string>& subtask_titles, UuidDraw& ids,
                                            std::optional<std::int64_t> manual_order) {
  std::string title(trim_unicode(input.title));
  if (title.empty()) return err(texts::kTaskTitleEmpty);
  if (Status dates = check_planned_instants(input.start_at, input.due_at); !dates)
    return std::move(dates).take_error();
  // Blank titles go before numbering, so sort orders have no gaps: "a", " ", "b" stores a as 0 and
  // b as 1.
  std::vector<std::string> titles;
  for (const auto& raw : subtask_titles) {
    std::string_view trimmed = trim_unicode(raw);
    if (!trimmed.empty()) titles.emplace_back(trimmed);
  }
  // One instant serves the task and its whole checklist, so their created_at values are equal.
  std::string now = now_text();
  // The answer is built from what was inserted: reading it back was a third of a batch's time.
  Task created;
  // Moves the title and the checklist texts out, so it can run only once.
  auto write = [&]() -> Status {
    auto task = insert_created_task(conn_, ids.next(), std::move(title), input, now, manual_order);
    if (!task) return std::move(task).take_error();
    created = std::move(task).value();
    created.subtasks.reserve(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
      Subtask sub{ids.next(), created.id, std::move(titles[i]), false, static_cast<std::int64_t>(i), now};
      auto done =
          db::insert_subtask_row(conn_, sub.id, sub.task_id, sub.title, sub.sort_order, sub.created_at);
      if (!done) return with_context("create subtask", done.error());
      created.subtasks.push_back(std::move(sub));
    }
    return ok_status();
  };
  // Inside a batch's transaction a task without a checklist is one insert, undone by itself when
  // it fails: it needs no savepoint of its own.
  auto written = titles.empty() && conn_.in_transaction()
                     ? write()
                     : db::in_transaction(conn_, "begin create task tx", "commit create task tx", write);
  if (!written) return std::move(written).take_error();
  return created;
}

// Stops at the first item that fails, but keeps the ones before it: if the third of five is
// refused, two tasks are committed and stopped_by holds the third's error. The call itself fails
// only when the transaction cannot begin or commit. It must not run inside an open transaction, as
// SQLite does not nest BEGIN.
Result<BatchCreated> Database::create_tasks_batch(const std::vector<NewTaskWithSubtasks>& items) {
  if (auto begun = conn_.exec("BEGIN IMMEDIATE"); !begun)
    return with_context("begin batch tx", begun.error());
  std::size_t id_count = 0;
  // Two items with three titles and none need 4 + 1 = 5 ids.
  for (const NewTaskWithSubtasks& item : items) id_count += 1 + item.subtask_titles.size();
  UuidDraw ids(id_count);
  BatchCreated created;
  created.tasks.reserve(items.size());
  // Each item goes one past the highest order, which inside the transaction is the one before:
  // counted here instead of asked of the table per item.
  std::int64_t next_order = db::next_manual_order(conn_);
  for (const NewTaskWithSubtasks& item : items) {
    auto task = create_task_with_ids(item.input, item.subtask_titles, ids, next_order++);
    if (!task) {
      created.stopped_by = std::move(task).error();
      break;
    }
    created.tasks.push_back(std::move(task).value());
  }
  // Reached after a stopped item too; its own writes are already undone by then.
  if (auto committed = conn_.exec("COMMIT"); !committed) {
    // SQLite can leave the transaction open when COMMIT fails, for example on a busy database;
    // without the rollback, later writes on this connection would land inside it.
    if (conn_.in_transaction()) (void)conn_.exec("ROLLBACK");
    return with_context("commit batch tx", committed.error());
  }
  return created;
}

// The query does not look at deleted_at, so tasks in the trash are found as well. Any failure up
// to mapping the task row reads "task not found (id): ...", whether the row is missing or the
// database refused; failures on the subtasks carry their own context.
Result<Task> Database::get_task_by_id(std::string_view id) {
  auto not_found = [&](const std::string& error) {
    return err("task not found (" + std::string(id) + "): " + error);
  };
  auto stmt =
      db::Statement::prepare(conn_, std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE id = ?1");
  if (!stmt) return not_found(stmt.error());
  stmt->bind_all(id);
  db::StepResult step = stmt->step();
  if (step == db::StepResult::Error) return not_found(stmt->error());
  if (step == db::StepResult::Done) return not_found(db::kNoRows);
  auto task = task_from_row(*stmt);
  if (!task) return not_found(task.error());

  auto subs = db::Statement::prepare(conn_, kSelectSubtasksOfTask);
  if (!subs) return with_context("prepare task subtasks", subs.error());
  subs->bind_all(id);
  auto list = read_subtasks(*subs, "query task subtasks");
  if (!list) return std::move(list).take_error();
  task->subtasks = std::move(list).value();
  return task;
}

// Fields the input leaves out are written back with their stored values, so one fixed statement
// covers every combination of changes.
Result<Task> Database::update_task(const UpdateTaskInput& input) {
  auto stored = get_task_by_id(input.id);
  if (!stored) return stored;
  const Task& t = stored.value();
  std::string title = t.title;
  if (input.title) {
    title = std::string(trim_unicode(*input.title));
    if (title.empty()) return err(texts::kTaskTitleEmpty);
  }
  // Applied to nothing instead of the stored values, so only dates given in this update are
  // checked; a stored date does not block a change of title.
  if (Status dates = check_planned_instants(input.start_at.applied_to(std::nullopt),
                                            input.due_at.applied_to(std::nullopt));
      !dates)
    return std::move(dates).take_error();
  // An unknown priority becomes "P2" here too; it does not keep the stored one.
  std::string priority = input.priority ? normalize_priority(*input.priority) : t.priority;
  // A given word is normalized, so "monthly" clears a stored "weekly". Without a word, applied_to
  // settles what becomes of the stored value.
  std::optional<std::string> recurrence = input.recurrence.has_value()
                                              ? normalize_recurrence(input.recurrence.value())
                                              : input.recurrence.applied_to(t.recurrence);
  std::string now = now_text();
  auto done = db::execute(
      conn_,
      "UPDATE tasks SET title = ?1, priority = ?2, estimated_min = ?3, "
      "start_at = ?4, due_at = ?5, notes = ?6, "
      "scheduled_date = ?7, recurrence = ?8, updated_at = ?9 WHERE id = ?10",
      std::string_view(title), std::string_view(priority), input.estimated_min.applied_to(t.estimated_min),
      input.start_at.applied_to(t.start_at), input.due_at.applied_to(t.due_at),
      input.notes.applied_to(t.notes), std::string_view(input.scheduled_date.value_or(t.scheduled_date)),
      recurrence, std::string_view(now), std::string_view(input.id));
  if (!done) return with_context("update task", done.error());
  return get_task_by_id(input.id);
}

Result<std::vector<Task>> Database::list_tasks_filtered(const TaskFilter& filter) {
  auto listing = list_tasks(filter);
  if (!listing) return std::move(listing).take_error();
  return listing->to_tasks();
}

Result<TaskListing> Database::list_tasks(const TaskFilter& filter) {
  return TaskListing::read(conn_, filter);
}

// Two numbers are needed: SQLite's data_version moves when another connection commits but not for
// this connection's own writes, which total_changes counts.
Result<ChangeStamp> Database::change_stamp() {
  auto stmt = db::Statement::prepare(conn_, "PRAGMA data_version");
  if (!stmt) return with_context("read data version", stmt.error());
  if (stmt->step() != db::StepResult::Row) return with_context("read data version", stmt->error());
  auto version = stmt->integer(0);
  if (!version) return with_context("read data version", version.error());
  return ChangeStamp{conn_.total_changes(), *version};
}

// Each task's position in ids becomes its manual order, all or none. Tasks not listed keep their
// order, an unknown id matches no row, and for a repeated id the last position wins: b, a, b
// leaves a at 1 and b at 2.
Status Database::reorder_tasks(const std::vector<std::string>& ids) {
  std::string now = now_text();
  return db::in_transaction(conn_, "begin reorder tx", "commit reorder", [&]() -> Status {
    auto stmt =
        db::Statement::prepare(conn_, "UPDATE tasks SET manual_order = ?1, updated_at = ?2 WHERE id = ?3");
    if (!stmt) return with_context("reorder task", stmt.error());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      stmt->reset();
      stmt->bind_all(static_cast<std::int64_t>(i), std::string_view(now), std::string_view(ids[i]));
      if (auto done = db::run(*stmt); !done) return with_context("reorder task", done.error());
    }
    return ok_status();
  });
}

}  // namespace qm
