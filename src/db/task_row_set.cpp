/*
 * Reads tasks and their checklists from SQLite into flat arrays, then turns chosen entries into
 * Task records or JSON text. add_tasks filters, copies and sorts the task rows and returns their
 * positions in the set; add_checklists then finds those entries by id and gives each a contiguous
 * range of subtasks_. The texts in the columns are views into texts_ and become strings of their
 * own only in task_at. Checklists are read once, after all tasks: the counts build up from zero,
 * and an entry added later would have none.
 */
#include "db/task_row_set.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qm {
namespace {

using db::each_row;
using db::with_context;
using json::put;

// The positions 0..n-1 ordered by `less` on them: the records stay in place while sorting.
template <class Less>
std::vector<std::size_t> positions_sorted_by(std::size_t n, Less less) {
  // Keys 30, 10, 20 give the positions 1, 2, 0. std::sort is not stable, so `less` has to break
  // ties itself; comes_first does so with rowid.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), less);
  return order;
}

// Calls `keep` on every text of a task's columns.
template <class Keep>
void for_each_text(TaskColumns& t, Keep keep) {
  // A text column left out of these two lists would keep pointing into the statement's row, which
  // SQLite may reuse at the next step. Null columns are skipped and stay null.
  for (std::string_view* text : {&t.id, &t.title, &t.priority, &t.scheduled_date, &t.status, &t.focus_state,
                                 &t.created_at, &t.updated_at})
    *text = keep(*text);
  for (std::optional<std::string_view>* text :
       {&t.start_at, &t.due_at, &t.notes, &t.focus_started_at, &t.attention_message, &t.source_app,
        &t.source_bundle_id, &t.source_window_title, &t.source_cwd, &t.completed_at, &t.deleted_at,
        &t.recurrence})
    if (*text) *text = keep(**text);
}

std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

// Copies each text into a string, so the record can outlive the set it came from.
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
    // The braces fill Subtask in its declaration order; swapping two string members there would
    // still compile and put the texts in the wrong place.
    t.subtasks.push_back(Subtask{std::string(s.id), std::string(s.task_id), std::string(s.title), s.completed,
                                 s.sort_order, std::string(s.created_at)});
  }
  return t;
}

// Keys go out in ascending byte order, as the sorted form needs: completed comes before createdAt
// because o is below r.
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
  // subtasks sorts after status (t is below u) and before title, so the array stands between them
  // and not at the end.
  w.quoted_key(R"("subtasks")");
  w.begin_array();
  for (const SubtaskColumns& s : checklist) write_sorted_subtask(w, s);
  w.end_array();
  put(w, R"("title")", t.title);
  put(w, R"("updatedAt")", t.updated_at);
  w.end_object();
}

// Follows the order of the Subtask record in db/task.cpp, since the output has to equal that
// record's byte for byte.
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
  // These are all the members but the checklist; subtasks is last in the Task record, so it can
  // simply follow them.
  write_task_members(w, t);
  w.quoted_key(R"("subtasks")");
  w.begin_array();
  for (const SubtaskColumns& s : checklist) write_declared_subtask(w, s);
  w.end_array();
  w.end_object();
}

// rowid is kept beside the columns only for sorting and is dropped when the entries are added.
struct ReadTask {
  TaskColumns task;
  std::int64_t rowid = 0;
};

// Equal dates fall through to the manual order. rowid is unique within the table, so two different
// rows never tie, and the order does not depend on how std::sort treats equals.
bool comes_first(const ReadTask& a, const ReadTask& b, TaskRowSet::Order order) {
  if (order == TaskRowSet::Order::DateThenManual && a.task.scheduled_date != b.task.scheduled_date)
    return a.task.scheduled_date < b.task.scheduled_date;
  return std::tie(a.task.manual_order, a.task.created_at, a.rowid) <
         std::tie(b.task.manual_order, b.task.created_at, b.rowid);
}

}  // namespace

// entries_ is left alone until every row has been read, so a failed read adds no entry. Positions
// count on from the entries already present: with 3 in the set and 2 rows accepted, the result is
// 3, 4.
Result<std::vector<std::size_t>> TaskRowSet::add_tasks(const db::Connection& conn,
                                                       const std::string& condition,
                                                       const std::vector<std::string>& params, Order order,
                                                       const QueryTexts& texts,
                                                       const std::function<bool(const TaskColumns&)>& keep) {
  // Sorted here rather than by ORDER BY, whose sorter would carry every column of every row.
  auto stmt = db::Statement::prepare(
      conn, std::string("SELECT ") + kTaskColumns + ", rowid FROM tasks WHERE " + condition);
  if (!stmt) return with_context(texts.prepare, stmt.error());
  stmt->bind_all(params);
  std::vector<ReadTask> rows;
  Status read = each_row(*stmt, texts.query, texts.row, [&]() -> Status {
    auto task = TaskColumns::of_row(*stmt);
    if (!task) return err(task.error());
    if (keep && !keep(*task)) return ok_status();
    // Columns count from 0, so the 25 in kTaskColumns are 0 to 24 and rowid, selected after them,
    // is 25.
    auto rowid = stmt->integer(kTaskColumnCount);
    if (!rowid) return err(rowid.error());
    // Copying comes after `keep`, so rejected rows take no space in texts_, and before the next
    // step, which ends the life of the row's own texts.
    for_each_text(*task, [&](std::string_view text) { return texts_.keep(text); });
    rows.push_back({*task, *rowid});
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  auto sorted = positions_sorted_by(
      rows.size(), [&](std::size_t i, std::size_t j) { return comes_first(rows[i], rows[j], order); });
  std::vector<std::size_t> added;
  added.reserve(rows.size());
  entries_.reserve(entries_.size() + rows.size());
  for (std::size_t i : sorted) {
    added.push_back(entries_.size());
    entries_.push_back(Entry{rows[i].task});
  }
  return added;
}

Status TaskRowSet::add_checklists(const db::Connection& conn, const std::string& condition,
                                  const std::vector<std::string>& params, Checklists from) {
  if (entries_.empty()) return ok_status();
  const std::string columns =
      "SELECT s.id, s.task_id, s.title, s.completed, s.sort_order, s.created_at, s.rowid ";
  // Both tables have id, title and created_at, so a condition that names one of these unqualified
  // is ambiguous in the join and fails to prepare.
  auto stmt = db::Statement::prepare(
      conn, from == Checklists::WholeTable
                ? columns + "FROM subtasks s"
                : columns + "FROM tasks JOIN subtasks s ON s.task_id = tasks.id WHERE " + condition);
  if (!stmt) return with_context("prepare subtasks", stmt.error());
  // The whole-table statement has no placeholders to bind; the lookup below drops the rows of
  // tasks outside the set.
  if (from == Checklists::OfSelected) stmt->bind_all(params);
  std::unordered_map<std::string_view, std::size_t> position;
  position.reserve(entries_.size());
  // The keys are views of the entries' ids, which stay put while the map is in use. emplace keeps
  // the first position of a repeated id, so a second entry with that id gets no checklist.
  for (std::size_t i = 0; i < entries_.size(); ++i) position.emplace(entries_[i].task.id, i);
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
    // A task the query selected but a filter dropped keeps none.
    auto found = position.find(sub->task_id);
    if (found == position.end()) return ok_status();
    SubtaskColumns kept = *sub;
    // Shares the id text the entry already holds, so it is not stored again for each subtask.
    kept.task_id = entries_[found->second].task.id;
    for (std::string_view* text : {&kept.id, &kept.title, &kept.created_at}) *text = texts_.keep(*text);
    items.push_back({kept, found->second, *rowid});
    ++entries_[found->second].subtask_count;
    return ok_status();
  });
  if (!read) return read;
  // Each entry's items get a range of their own, in entry order; then each short range is sorted.
  const std::size_t base = subtasks_.size();
  std::size_t next = base;
  for (Entry& entry : entries_) {
    entry.first_subtask = next;
    next += entry.subtask_count;
  }
  // Places the items by counting. For entries with 2, 0 and 1 subtasks and base 0, the ranges
  // start at 0, 2 and 2; items read for the third, first and first entry give slot = 1, 2, 0. Each
  // item was counted once, so the ranges fill slot exactly.
  std::vector<std::size_t> slot(items.size());
  std::vector<std::size_t> filled(entries_.size(), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t task = items[i].task;
    slot[entries_[task].first_subtask - base + filled[task]++] = i;
  }
  const auto before = [&](std::size_t i, std::size_t j) {
    return std::tie(items[i].subtask.sort_order, items[i].subtask.created_at, items[i].rowid) <
           std::tie(items[j].subtask.sort_order, items[j].subtask.created_at, items[j].rowid);
  };
  for (const Entry& entry : entries_) {
    const auto first = slot.begin() + static_cast<std::ptrdiff_t>(entry.first_subtask - base);
    std::sort(first, first + static_cast<std::ptrdiff_t>(entry.subtask_count), before);
  }
  subtasks_.reserve(base + items.size());
  // Slot k lands at base + k in subtasks_, which is where first_subtask already points.
  for (std::size_t i : slot) subtasks_.push_back(items[i].subtask);
  return ok_status();
}

Task TaskRowSet::task_at(std::size_t i) const { return task_of(entries_[i].task, subtasks_of(entries_[i])); }

// Positions index entries_ without a range check, so they have to come from add_tasks on this same
// set.
void TaskRowSet::write_list(json::JsonWriter& w, std::span<const std::size_t> positions) const {
  const auto write_task = w.key_order() == json::KeyOrder::Sorted ? write_sorted_task : write_declared_task;
  json::write_array(w, positions.size(), [&](std::size_t i) {
    const Entry& e = entries_[positions[i]];
    write_task(w, e.task, subtasks_of(e));
  });
}

}  // namespace qm
