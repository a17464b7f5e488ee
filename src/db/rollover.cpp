/*
 * Moves unfinished tasks on: rollover_tasks handles a batch of ids in one transaction, and
 * defer_task handles a single task by mode. Deferring to tomorrow takes the task out of focus, so
 * it settles the running timer through settle_and_write; the other modes leave the timer alone.
 */
#include "db/database.h"
#include "db/planned_instants.h"
#include "db/transaction.h"

namespace qm {

namespace {

using db::with_context;

// Runs one statement per id with (id, now, extra) bound as ?1, ?2, ?3 (a statement without
// ?3 ignores extra).
Status update_each(db::Connection& conn, const char* sql, const std::vector<std::string>& ids,
                   const std::string& now, std::string_view extra, std::string_view context) {
  auto stmt = db::Statement::prepare(conn, sql);
  if (!stmt) return with_context(context, stmt.error());
  for (const auto& id : ids) {
    // One prepared statement serves all ids; it must be reset before new values can be bound and
    // run.
    stmt->reset();
    stmt->bind_all(id, now, extra);
    if (auto done = db::run(*stmt); !done) return with_context(context, done.error());
  }
  return ok_status();
}

// Moves an instant by exactly one day and writes it with the offset it had.
std::optional<std::string> one_day_later(const std::optional<std::string>& value) {
  // 2024-05-01T09:00:00+08:00 becomes 2024-05-02T09:00:00+08:00. The step is a fixed 24 hours with
  // the offset kept, so a clock change in the local zone plays no part. Missing or unreadable text
  // gives none.
  if (!value) return std::nullopt;
  auto parsed = parse_rfc3339_with_offset(*value);
  if (!parsed) return std::nullopt;
  return format_rfc3339(parsed->instant + std::chrono::hours{24}, parsed->offset_minutes);
}

}  // namespace

Status Database::rollover_tasks(std::string_view action, const std::vector<std::string>& ids,
                                std::string_view target_date) {
  std::string now = now_text();
  // An error from any id undoes the whole batch. An id that is no longer pending matches no row
  // and is passed over without an error.
  return db::in_transaction(conn_, "begin tx", "commit rollover", [&]() -> Status {
    if (action == "abandon_all") {
      // The running interval is dropped, not booked: abandoned time is not focus time.
      return update_each(conn_,
                         "UPDATE tasks SET status = 'abandoned', is_focused = 0, focus_started_at = NULL, "
                         "updated_at = ?2 WHERE id = ?1 AND status = 'pending'",
                         ids, now, "", "rollover abandon_all");
    }
    if (action == "move_all") {
      return update_each(
          conn_, "UPDATE tasks SET scheduled_date = ?3, updated_at = ?2 WHERE id = ?1 AND status = 'pending'",
          ids, now, target_date, "rollover move_all");
    }
    return err("unknown rollover action: " + std::string(action));
  });
}

// The caller supplies the logical date, which the today and +1h modes write as given; only
// tomorrow parses it, because it has to compute the next day.
Result<Task> Database::defer_task(std::string_view task_id, std::string_view mode,
                                  std::string_view logical_today) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);

  if (mode == "today") {
    auto done = db::execute(conn_, "UPDATE tasks SET scheduled_date = ?1, updated_at = ?2 WHERE id = ?3",
                            logical_today, now_s, t.id);
    if (!done) return with_context("defer today", done.error());
  } else if (mode == "+1h" || mode == "plus_1h") {
    // An instant outside the accepted years is refused rather than replaced by now + 1 h.
    if (Status due = check_planned_instant("dueAt", t.due_at); !due) return std::move(due).take_error();
    // The hour counts from the later of now and the due time. At 14:00, a task due at 15:00 moves
    // to 16:00, while one due at 13:00, or with no due time, moves to 15:00.
    Instant base = now;
    if (t.due_at) {
      if (auto due = parse_rfc3339(*t.due_at); due && *due > now) base = *due;
    }
    auto done =
        db::execute(conn_, "UPDATE tasks SET due_at = ?1, scheduled_date = ?2, updated_at = ?3 WHERE id = ?4",
                    format_rfc3339_utc(base + std::chrono::hours{1}), logical_today, now_s, t.id);
    if (!done) return with_context("defer +1h", done.error());
  } else if (mode == "tomorrow") {
    auto today = parse_date(logical_today);
    if (!today) return err("invalid logical_today: " + describe_date_error(logical_today));
    // Only instants inside the accepted years are moved: one beyond them would not fit a day later.
    if (Status dates = check_planned_instants(t.start_at, t.due_at); !dates)
      return std::move(dates).take_error();
    std::string next = format_date(add_days(*today, 1));
    // The running interval is booked before the task leaves focus, and the bookings are undone if
    // the row update fails.
    auto deferred = settle_and_write(t, now, [&](std::int64_t total) -> Status {
      return db::execute(conn_,
                         "UPDATE tasks SET scheduled_date = ?1, start_at = ?2, due_at = ?3, is_focused = 0, "
                         "focus_started_at = NULL, actual_sec = ?4, updated_at = ?5 WHERE id = ?6",
                         next, one_day_later(t.start_at), one_day_later(t.due_at), total, now_s, t.id);
    });
    if (!deferred) return with_context("defer tomorrow", deferred.error());
  } else {
    return err("unknown defer mode: " + std::string(mode));
  }
  return get_task_by_id(t.id);
}

}  // namespace qm
