#include "db/database.h"
#include "db/task_rows.h"
#include "db/task_texts.h"
#include "db/transaction.h"
#include "support/text.h"
#include "support/uuid.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qm {

namespace {

using db::with_context;

const char* const kSelectSubtasksOfTask =
    "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE task_id = ?1 "
    "ORDER BY sort_order ASC, created_at ASC";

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
  return db::task_of_new_row(std::move(row));
}

Result<std::vector<Subtask>> read_subtasks(db::Statement& stmt, std::string_view query_context) {
  std::vector<Subtask> out;
  while (true) {
    db::StepResult step = stmt.step();
    if (step == db::StepResult::Done) return out;
    if (step == db::StepResult::Error) {
      // A failure on the first step is the query failing to start; later ones are rows.
      return with_context(out.empty() ? query_context : "read subtask", stmt.error());
    }
    auto sub = subtask_from_row(stmt);
    if (!sub) return with_context("read subtask", sub.error());
    out.push_back(std::move(sub).value());
  }
}

// A filter text that takes part: trimmed, and not empty.
std::optional<std::string> active_filter(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view trimmed = trim_unicode(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The filter's trimmed texts; the title search lowered for comparing.
struct PreparedFilter {
  std::optional<std::string> date, status, priority, query_lower;
};

PreparedFilter prepare_filter(const TaskFilter& filter) {
  PreparedFilter p{active_filter(filter.date), active_filter(filter.status), active_filter(filter.priority),
                   active_filter(filter.query)};
  if (p.query_lower) p.query_lower = unicode_lower(*p.query_lower);
  return p;
}

// The rows a filter selects as an SQL condition of built-in terms, its texts bound as
// parameters. The date term reads the day's rows by index; ASCII letters of status and priority
// compare without case (NOCASE folds ASCII only).
struct FilterCondition {
  std::string where;
  std::vector<std::string> params;
};

FilterCondition filter_condition(const PreparedFilter& keep, bool include_deleted) {
  FilterCondition c;
  auto add = [&](const char* term) {
    if (!c.where.empty()) c.where += " AND ";
    c.where += term;
  };
  auto add_bound = [&](const char* column, const std::string& value, const char* collation) {
    c.params.push_back(value);
    if (!c.where.empty()) c.where += " AND ";
    c.where += std::string(column) + " = ?" + std::to_string(c.params.size()) + collation;
  };
  if (!include_deleted) add("deleted_at IS NULL");
  if (keep.date) add_bound("scheduled_date", *keep.date, "");
  if (keep.status) add_bound("status", *keep.status, " COLLATE NOCASE");
  if (keep.priority) add_bound("priority", *keep.priority, " COLLATE NOCASE");
  if (c.where.empty()) c.where = "1";
  return c;
}

bool title_matches(const Task& t, const std::optional<std::string>& query_lower) {
  return !query_lower || unicode_lower(t.title).find(*query_lower) != std::string::npos;
}

// A listed task with the rowid that orders tasks equal in order and creation instant.
struct ListedRow {
  Task task;
  std::int64_t rowid = 0;
};

// The positions 0..n-1 ordered by `less` on them: large records stay in place while sorting.
template <class Less>
std::vector<std::size_t> positions_sorted_by(std::size_t n, Less less) {
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), less);
  return order;
}

// manual_order, then created_at (compared byte by byte, as SQLite's BINARY collation does),
// then rowid: one stable order.
std::vector<Task> in_listing_order(std::vector<ListedRow> rows) {
  auto order = positions_sorted_by(rows.size(), [&](std::size_t i, std::size_t j) {
    return std::tie(rows[i].task.manual_order, rows[i].task.created_at, rows[i].rowid) <
           std::tie(rows[j].task.manual_order, rows[j].task.created_at, rows[j].rowid);
  });
  std::vector<Task> out;
  out.reserve(rows.size());
  for (std::size_t i : order) out.push_back(std::move(rows[i].task));
  return out;
}

// The checklists of the tasks the condition selects, in one statement by index, given to the
// listed ones (a task the title search dropped keeps none), each by sort_order, then created_at,
// then the order they were stored in.
Status attach_checklists(const db::Connection& conn, const FilterCondition& condition,
                         std::vector<Task>& tasks) {
  auto stmt = db::Statement::prepare(
      conn,
      "SELECT s.id, s.task_id, s.title, s.completed, s.sort_order, s.created_at, s.rowid FROM tasks JOIN "
      "subtasks s ON s.task_id = tasks.id WHERE " +
          condition.where);
  if (!stmt) return with_context("prepare subtasks", stmt.error());
  stmt->bind_all(condition.params);
  struct Item {
    Subtask subtask;
    std::int64_t rowid;
  };
  std::vector<Item> items;
  while (true) {
    db::StepResult step = stmt->step();
    if (step == db::StepResult::Done) break;
    if (step == db::StepResult::Error)
      return with_context(items.empty() ? "query subtasks" : "read subtask", stmt->error());
    auto sub = subtask_from_row(*stmt);
    if (!sub) return with_context("read subtask", sub.error());
    auto rowid = stmt->integer(6);
    if (!rowid) return with_context("read subtask", rowid.error());
    items.push_back({std::move(sub).value(), *rowid});
  }
  auto order = positions_sorted_by(items.size(), [&](std::size_t i, std::size_t j) {
    return std::tie(items[i].subtask.sort_order, items[i].subtask.created_at, items[i].rowid) <
           std::tie(items[j].subtask.sort_order, items[j].subtask.created_at, items[j].rowid);
  });
  std::unordered_map<std::string_view, Task*> by_id;
  by_id.reserve(tasks.size());
  for (Task& task : tasks) by_id.emplace(task.id, &task);
  for (std::size_t i : order) {
    auto found = by_id.find(items[i].subtask.task_id);
    if (found != by_id.end()) found->second->subtasks.push_back(std::move(items[i].subtask));
  }
  return ok_status();
}

}  // namespace

std::string normalize_priority(std::string_view priority) {
  std::string upper(priority);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "P0" || upper == "P1" || upper == "P2" || upper == "P3") return upper;
  return "P2";
}

std::optional<std::string> normalize_recurrence(const std::optional<std::string>& recurrence) {
  if (!recurrence) return std::nullopt;
  std::string word = ascii_lower(trim_unicode(*recurrence));
  if (word == "daily" || word == "weekdays" || word == "weekly") return word;
  return std::nullopt;
}

Result<Task> Database::create_task(const CreateTaskInput& input) {
  std::string title(trim_unicode(input.title));
  if (title.empty()) return err(texts::kTaskTitleEmpty);
  return insert_created_task(conn_, new_uuid_v4(), std::move(title), input, now_text(), std::nullopt);
}

Result<Task> Database::create_task_with_subtasks(const CreateTaskInput& input,
                                                 const std::vector<std::string>& subtask_titles) {
  UuidDraw ids(1 + subtask_titles.size());
  return create_task_with_ids(input, subtask_titles, ids);
}

Result<Task> Database::create_task_with_ids(const CreateTaskInput& input,
                                            const std::vector<std::string>& subtask_titles, UuidDraw& ids,
                                            std::optional<std::int64_t> manual_order) {
  std::string title(trim_unicode(input.title));
  if (title.empty()) return err(texts::kTaskTitleEmpty);
  std::vector<std::string> titles;
  for (const auto& raw : subtask_titles) {
    std::string_view trimmed = trim_unicode(raw);
    if (!trimmed.empty()) titles.emplace_back(trimmed);
  }
  std::string now = now_text();
  // The answer is built from what was inserted: reading it back was a third of a batch's time.
  Task created;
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

Result<BatchCreated> Database::create_tasks_batch(const std::vector<NewTaskWithSubtasks>& items) {
  if (auto begun = conn_.exec("BEGIN IMMEDIATE"); !begun)
    return with_context("begin batch tx", begun.error());
  std::size_t id_count = 0;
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
  if (auto committed = conn_.exec("COMMIT"); !committed) {
    if (conn_.in_transaction()) (void)conn_.exec("ROLLBACK");
    return with_context("commit batch tx", committed.error());
  }
  return created;
}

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

Result<std::map<std::string, std::vector<Subtask>>> Database::load_subtasks_of_tasks(
    std::string_view task_condition, const std::vector<std::string>& params) {
  const std::string sql =
      std::string(
          "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE task_id IN "
          "(SELECT id FROM tasks WHERE ") +
      std::string(task_condition) + ") ORDER BY sort_order ASC, created_at ASC";
  auto stmt = db::Statement::prepare(conn_, sql);
  if (!stmt) return with_context("prepare subtasks", stmt.error());
  stmt->bind_all(params);
  auto list = read_subtasks(*stmt, "query subtasks");
  if (!list) return std::move(list).take_error();
  std::map<std::string, std::vector<Subtask>> by_task;
  for (auto& sub : list.value()) {
    std::string key = sub.task_id;
    by_task[key].push_back(std::move(sub));
  }
  return by_task;
}

Result<Task> Database::update_task(const UpdateTaskInput& input) {
  auto stored = get_task_by_id(input.id);
  if (!stored) return stored;
  const Task& t = stored.value();
  std::string title = t.title;
  if (input.title) {
    title = std::string(trim_unicode(*input.title));
    if (title.empty()) return err(texts::kTaskTitleEmpty);
  }
  std::string priority = input.priority ? normalize_priority(*input.priority) : t.priority;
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
  db::ReadSnapshot reading(conn_);
  PreparedFilter keep = prepare_filter(filter);
  FilterCondition condition = filter_condition(keep, filter.include_deleted);
  // Sorted here rather than by ORDER BY, whose sorter would carry every column of every row.
  std::string sql = std::string("SELECT ") + kTaskColumns + ", rowid FROM tasks WHERE " + condition.where;
  auto stmt = db::Statement::prepare(conn_, sql);
  if (!stmt) return with_context("prepare list tasks", stmt.error());
  stmt->bind_all(condition.params);
  std::vector<ListedRow> rows;
  bool first = true;
  while (true) {
    db::StepResult step = stmt->step();
    if (step == db::StepResult::Done) break;
    if (step == db::StepResult::Error)
      return with_context(first ? "query list tasks" : "read task row", stmt->error());
    first = false;
    auto task = task_from_row(*stmt);
    if (!task) return with_context("read task row", task.error());
    if (title_matches(*task, keep.query_lower)) {
      auto rowid = stmt->integer(kTaskColumnCount);
      if (!rowid) return with_context("read task row", rowid.error());
      rows.push_back({std::move(task).value(), *rowid});
    }
  }
  std::vector<Task> out = in_listing_order(std::move(rows));
  if (out.empty()) return out;
  if (auto read = attach_checklists(conn_, condition, out); !read) return std::move(read).take_error();
  return out;
}

Status Database::reorder_tasks(const std::vector<std::string>& ids) {
  std::string now = now_text();
  return db::in_transaction(conn_, "begin reorder tx", "commit reorder", [&]() -> Status {
    auto stmt =
        db::Statement::prepare(conn_, "UPDATE tasks SET manual_order = ?1, updated_at = ?2 WHERE id = ?3");
    if (!stmt) return with_context("reorder task", stmt.error());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      stmt->reset();
      stmt->bind_all(static_cast<std::int64_t>(i), std::string_view(now), std::string_view(ids[i]));
      if (auto done = db::run(*stmt); !done) return with_context("reorder task", done.error());
    }
    return ok_status();
  });
}

}  // namespace qm
