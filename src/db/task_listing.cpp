#include "db/task_listing.h"

#include "db/transaction.h"
#include "support/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qm {
namespace {

using db::each_row;
using db::with_context;
using json::put;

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

bool title_matches(std::string_view title, const std::optional<std::string>& query_lower) {
  return !query_lower || unicode_lower(title).find(*query_lower) != std::string::npos;
}

// The positions 0..n-1 ordered by `less` on them: the records stay in place while sorting.
template <class Less>
std::vector<std::size_t> positions_sorted_by(std::size_t n, Less less) {
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), less);
  return order;
}

// Calls `keep` on every text of a task's columns.
template <class Keep>
void for_each_text(TaskColumns& t, Keep keep) {
  for (std::string_view* text : {&t.id, &t.title, &t.priority, &t.scheduled_date, &t.status, &t.focus_state,
                                 &t.created_at, &t.updated_at})
    *text = keep(*text);
  for (std::optional<std::string_view>* text :
       {&t.start_at, &t.due_at, &t.notes, &t.focus_started_at, &t.attention_message, &t.source_app,
        &t.source_bundle_id, &t.source_window_title, &t.source_cwd, &t.completed_at, &t.deleted_at,
        &t.recurrence})
    if (*text) *text = keep(**text);
}

struct ReadTask {
  TaskColumns task;
  std::int64_t rowid = 0;
};

Status read_tasks(const db::Connection& conn, const FilterCondition& condition,
                  const std::optional<std::string>& query_lower, db::TextArena& texts,
                  std::vector<TaskListing::Entry>& entries) {
  // Sorted here rather than by ORDER BY, whose sorter would carry every column of every row.
  std::string sql = std::string("SELECT ") + kTaskColumns + ", rowid FROM tasks WHERE " + condition.where;
  auto stmt = db::Statement::prepare(conn, sql);
  if (!stmt) return with_context("prepare list tasks", stmt.error());
  stmt->bind_all(condition.params);
  std::vector<ReadTask> rows;
  Status read = each_row(*stmt, "query list tasks", "read task row", [&]() -> Status {
    auto task = TaskColumns::of_row(*stmt);
    if (!task) return err(task.error());
    if (!title_matches(task->title, query_lower)) return ok_status();
    auto rowid = stmt->integer(kTaskColumnCount);
    if (!rowid) return err(rowid.error());
    for_each_text(*task, [&](std::string_view text) { return texts.keep(text); });
    rows.push_back({*task, *rowid});
    return ok_status();
  });
  if (!read) return read;
  auto order = positions_sorted_by(rows.size(), [&](std::size_t i, std::size_t j) {
    return std::tie(rows[i].task.manual_order, rows[i].task.created_at, rows[i].rowid) <
           std::tie(rows[j].task.manual_order, rows[j].task.created_at, rows[j].rowid);
  });
  entries.reserve(rows.size());
  for (std::size_t i : order) entries.push_back(TaskListing::Entry{rows[i].task});
  return ok_status();
}

// The checklists of the tasks the condition selects, in one statement by index, given to the
// listed ones (a task the title search dropped keeps none).
Status read_checklists(const db::Connection& conn, const FilterCondition& condition, db::TextArena& texts,
                       std::vector<TaskListing::Entry>& entries, std::vector<SubtaskColumns>& subtasks) {
  auto stmt = db::Statement::prepare(
      conn,
      "SELECT s.id, s.task_id, s.title, s.completed, s.sort_order, s.created_at, s.rowid FROM tasks JOIN "
      "subtasks s ON s.task_id = tasks.id WHERE " +
          condition.where);
  if (!stmt) return with_context("prepare subtasks", stmt.error());
  stmt->bind_all(condition.params);
  std::unordered_map<std::string_view, std::size_t> position;
  position.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) position.emplace(entries[i].task.id, i);
  struct Item {
    SubtaskColumns subtask;
    std::size_t task;
    std::int64_t rowid;
  };
  std::vector<Item> items;
  Status read = each_row(*stmt, "query subtasks", "read subtask", [&]() -> Status {
    auto sub = SubtaskColumns::of_row(*stmt);
    if (!sub) return err(sub.error());
    auto rowid = stmt->integer(6);
    if (!rowid) return err(rowid.error());
    auto found = position.find(sub->task_id);
    if (found == position.end()) return ok_status();
    SubtaskColumns kept = *sub;
    kept.task_id = entries[found->second].task.id;
    for (std::string_view* text : {&kept.id, &kept.title, &kept.created_at}) *text = texts.keep(*text);
    items.push_back({kept, found->second, *rowid});
    return ok_status();
  });
  if (!read) return read;
  auto order = positions_sorted_by(items.size(), [&](std::size_t i, std::size_t j) {
    return std::tie(items[i].task, items[i].subtask.sort_order, items[i].subtask.created_at, items[i].rowid) <
           std::tie(items[j].task, items[j].subtask.sort_order, items[j].subtask.created_at, items[j].rowid);
  });
  subtasks.reserve(items.size());
  for (std::size_t i : order) {
    TaskListing::Entry& entry = entries[items[i].task];
    if (entry.subtask_count++ == 0) entry.first_subtask = subtasks.size();
    subtasks.push_back(items[i].subtask);
  }
  return ok_status();
}

std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

Task task_of(const TaskColumns& c, std::span<const SubtaskColumns> checklist) {
  Task t;
  t.id = c.id;
  t.title = c.title;
  t.priority = c.priority;
  t.estimated_min = c.estimated_min;
  t.start_at = owned(c.start_at);
  t.due_at = owned(c.due_at);
  t.notes = owned(c.notes);
  t.scheduled_date = c.scheduled_date;
  t.recurrence = owned(c.recurrence);
  t.status = c.status;
  t.is_focused = c.is_focused;
  t.focus_started_at = owned(c.focus_started_at);
  t.focus_state = c.focus_state;
  t.attention_message = owned(c.attention_message);
  t.source_app = owned(c.source_app);
  t.source_bundle_id = owned(c.source_bundle_id);
  t.source_window_title = owned(c.source_window_title);
  t.source_pid = c.source_pid;
  t.source_cwd = owned(c.source_cwd);
  t.actual_sec = c.actual_sec;
  t.manual_order = c.manual_order;
  t.created_at = c.created_at;
  t.updated_at = c.updated_at;
  t.completed_at = owned(c.completed_at);
  t.deleted_at = owned(c.deleted_at);
  t.subtasks.reserve(checklist.size());
  for (const SubtaskColumns& s : checklist) {
    t.subtasks.push_back(Subtask{std::string(s.id), std::string(s.task_id), std::string(s.title), s.completed,
                                 s.sort_order, std::string(s.created_at)});
  }
  return t;
}

void write_sorted_subtask(json::JsonWriter& w, const SubtaskColumns& s) {
  w.begin_object();
  put(w, R"("completed")", s.completed);
  put(w, R"("createdAt")", s.created_at);
  put(w, R"("id")", s.id);
  put(w, R"("sortOrder")", s.sort_order);
  put(w, R"("taskId")", s.task_id);
  put(w, R"("title")", s.title);
  w.end_object();
}

// The Task record's members in ascending byte order of their keys.
void write_sorted_task(json::JsonWriter& w, const TaskColumns& t, std::span<const SubtaskColumns> checklist) {
  w.begin_object();
  put(w, R"("actualSec")", t.actual_sec);
  put(w, R"("attentionMessage")", t.attention_message);
  put(w, R"("completedAt")", t.completed_at);
  put(w, R"("createdAt")", t.created_at);
  put(w, R"("deletedAt")", t.deleted_at);
  put(w, R"("dueAt")", t.due_at);
  put(w, R"("estimatedMin")", t.estimated_min);
  put(w, R"("focusStartedAt")", t.focus_started_at);
  put(w, R"("focusState")", t.focus_state);
  put(w, R"("id")", t.id);
  put(w, R"("isFocused")", t.is_focused);
  put(w, R"("manualOrder")", t.manual_order);
  put(w, R"("notes")", t.notes);
  put(w, R"("priority")", t.priority);
  put(w, R"("recurrence")", t.recurrence);
  put(w, R"("scheduledDate")", t.scheduled_date);
  put(w, R"("sourceApp")", t.source_app);
  put(w, R"("sourceBundleId")", t.source_bundle_id);
  put(w, R"("sourceCwd")", t.source_cwd);
  put(w, R"("sourcePid")", t.source_pid);
  put(w, R"("sourceWindowTitle")", t.source_window_title);
  put(w, R"("startAt")", t.start_at);
  put(w, R"("status")", t.status);
  w.quoted_key(R"("subtasks")");
  w.begin_array();
  for (const SubtaskColumns& s : checklist) write_sorted_subtask(w, s);
  w.end_array();
  put(w, R"("title")", t.title);
  put(w, R"("updatedAt")", t.updated_at);
  w.end_object();
}

void write_declared_subtask(json::JsonWriter& w, const SubtaskColumns& s) {
  w.begin_object();
  put(w, R"("id")", s.id);
  put(w, R"("taskId")", s.task_id);
  put(w, R"("title")", s.title);
  put(w, R"("completed")", s.completed);
  put(w, R"("sortOrder")", s.sort_order);
  put(w, R"("createdAt")", s.created_at);
  w.end_object();
}

// The Task record's members in the order it declares them.
void write_declared_task(json::JsonWriter& w, const TaskColumns& t,
                         std::span<const SubtaskColumns> checklist) {
  w.begin_object();
  write_task_members(w, t);
  w.quoted_key(R"("subtasks")");
  w.begin_array();
  for (const SubtaskColumns& s : checklist) write_declared_subtask(w, s);
  w.end_array();
  w.end_object();
}

}  // namespace

Result<TaskListing> TaskListing::read(db::Connection& conn, const TaskFilter& filter) {
  db::ReadSnapshot reading(conn);
  PreparedFilter keep = prepare_filter(filter);
  FilterCondition condition = filter_condition(keep, filter.include_deleted);
  TaskListing listing;
  if (Status read = read_tasks(conn, condition, keep.query_lower, listing.texts_, listing.entries_); !read)
    return std::move(read).take_error();
  if (listing.entries_.empty()) return listing;
  if (Status read = read_checklists(conn, condition, listing.texts_, listing.entries_, listing.subtasks_);
      !read)
    return std::move(read).take_error();
  return listing;
}

std::vector<Task> TaskListing::to_tasks() const {
  std::vector<Task> tasks;
  tasks.reserve(entries_.size());
  for (const Entry& entry : entries_) tasks.push_back(task_of(entry.task, subtasks_of(entry)));
  return tasks;
}

void TaskListing::write(json::JsonWriter& w) const {
  const auto write_task = w.key_order() == json::KeyOrder::Sorted ? write_sorted_task : write_declared_task;
  json::write_array(w, entries_.size(),
                    [&](std::size_t i) { write_task(w, entries_[i].task, subtasks_of(entries_[i])); });
}

}  // namespace qm
