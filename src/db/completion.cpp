/*
 * Completes and reopens tasks, and gives a completed recurring task its next occurrence.
 * Completing writes the task first and creates the occurrence only if that write succeeded;
 * trouble while creating it does not undo the completion. set_task_completed asks for a definite
 * state and leans on toggle_complete for the actual change, so repeating the same request changes
 * nothing. Both return the task as read back from the store after a change.
 */
#include "db/database.h"
#include "db/logical_day.h"
#include "db/task_rows.h"
#include "db/transaction.h"
#include "support/uuid.h"

namespace qm {

namespace {

using db::with_context;

// Any rule other than "daily" and "weekly" is treated as weekdays only. From Friday 2024-05-03 the
// loop passes over Saturday and Sunday and gives Monday 2024-05-06. The result is always later
// than the base.
Date next_rule_date(const std::string& rule, Date base) {
  if (rule == "daily") return add_days(base, 1);
  if (rule == "weekly") return add_days(base, 7);
  Date next = add_days(base, 1);
  while (true) {
    date::weekday wd{date::sys_days{next}};
    if (wd != date::Saturday && wd != date::Sunday) break;
    next = add_days(next, 1);
  }
  return next;
}

// A match needs the same title, date and rule on a pending task that is not deleted. A query that
// fails counts as no match, so the occurrence is then created.
bool occurrence_exists(db::Connection& conn, const Task& task, const std::string& date,
                       const std::string& rule) {
  auto stmt =
      db::Statement::prepare(conn,
                             "SELECT COUNT(*) FROM tasks WHERE deleted_at IS NULL AND status = 'pending' AND "
                             "title = ?1 AND scheduled_date = ?2 AND recurrence = ?3");
  if (!stmt) return false;
  stmt->bind_all(task.title, date, rule);
  if (stmt->step() != db::StepResult::Row) return false;
  auto count = stmt->integer(0);
  return count && *count > 0;
}

}  // namespace

void Database::make_next_occurrence(const Task& completed, Instant now) {
  auto rule = normalize_recurrence(completed.recurrence);
  if (!rule) return;
  std::string today = logical_date_by_elapsed_hours(now, effective_rollover_hour(), zone_);
  // Counts from the later of today and the scheduled date; comparing the texts works because they
  // are "YYYY-MM-DD". A daily task of 2024-05-01 completed on 2024-05-04 comes back on 2024-05-05,
  // not on a day already past. A weekly one of 2024-05-10 completed two days early comes back on
  // 2024-05-17.
  const std::string& base_text = today > completed.scheduled_date ? today : completed.scheduled_date;
  auto base = parse_date(base_text);
  if (!base) return;
  const Date next_day = next_rule_date(*rule, *base);
  // A date after 9999-12-31 has no "YYYY-MM-DD" text.
  if (next_day.year() > date::year{9999}) return;
  std::string next = format_date(next_day);
  // Without this check, completing a task, reopening it and completing it again would add the same
  // occurrence twice.
  if (occurrence_exists(conn_, completed, next, *rule)) return;

  // Start and due times move by the same number of days, which keeps the distance between them.
  // The count runs from the local day of the start time, or from the scheduled date if there is no
  // readable start. With a start on 2024-05-01 and the next day 2024-05-05 the shift is 4, so a
  // due time on 2024-05-02 moves to 2024-05-06.
  std::optional<Date> anchor;
  if (completed.start_at) {
    if (auto start = parse_rfc3339(*completed.start_at)) anchor = local_date(*start, zone_);
  }
  if (!anchor) anchor = parse_date(completed.scheduled_date);
  std::int64_t shift = 0;
  if (anchor) shift = (date::sys_days{next_day} - date::sys_days{*anchor}).count();

  std::string now_s = format_rfc3339_utc(now);
  db::NewTaskRow row{new_uuid_v4(),
                     completed.title,
                     completed.priority,
                     completed.estimated_min,
                     shift_rfc3339_by_days(completed.start_at, shift, zone_),
                     shift_rfc3339_by_days(completed.due_at, shift, zone_),
                     completed.notes,
                     next,
                     completed.source_app,
                     rule,
                     db::next_manual_order(conn_),
                     now_s};
  if (!db::insert_task_row(conn_, row)) return;  // the completion stands without its occurrence
  // Subtasks are copied by title under new ids and numbered from 0 in their present order; their
  // completed flags are not carried over.
  for (std::size_t i = 0; i < completed.subtasks.size(); ++i) {
    (void)db::insert_subtask_row(conn_, new_uuid_v4(), row.id, completed.subtasks[i].title,
                                 static_cast<std::int64_t>(i), now_s);
  }
}

Result<Task> Database::toggle_complete(std::string_view task_id) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  // Reopening leaves actual_sec as it is and does not remove an occurrence that the completion
  // created.
  if (t.status == "completed") {
    auto done = db::execute(
        conn_, "UPDATE tasks SET status = 'pending', completed_at = NULL, updated_at = ?1 WHERE id = ?2",
        now_s, t.id);
    if (!done) return with_context("reopen task", done.error());
    return get_task_by_id(t.id);
  }
  auto completed = settle_and_write(t, now, [&](std::int64_t total) -> Status {
    return db::execute(
        conn_,
        "UPDATE tasks SET status = 'completed', is_focused = 0, focus_started_at = NULL, focus_state = "
        "'focusing', "
        "attention_message = NULL, actual_sec = ?1, completed_at = ?2, updated_at = ?2 WHERE id = ?3",
        total, now_s, t.id);
  });
  if (!completed) return with_context("complete task", completed.error());
  make_next_occurrence(t, now);
  return get_task_by_id(t.id);
}

Result<Task> Database::set_task_completed(std::string_view task_id, bool completed) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  if (completed) {
    if (t.status == "completed") return loaded;
    return toggle_complete(t.id);
  }
  if (t.status == "pending") return loaded;
  // Needs its own update: toggle_complete reopens only "completed" tasks and would complete an
  // abandoned one instead.
  if (t.status == "abandoned") {
    auto done = db::execute(
        conn_, "UPDATE tasks SET status = 'pending', completed_at = NULL, updated_at = ?1 WHERE id = ?2",
        now_text(), t.id);
    if (!done) return with_context("restore abandoned task to pending", done.error());
    return get_task_by_id(t.id);
  }
  return toggle_complete(t.id);
}

}  // namespace qm
