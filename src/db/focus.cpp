/*
 * Runs the focus timers of tasks and books their time. A timer runs while focus_started_at is set;
 * is_focused can stay set with no start, which is a paused task. Ending an interval goes through
 * settle_and_write: settle_elapsed_and_log splits the time over logical days in daily_focus_logs
 * and returns the task's new total, and a callback writes that total and clears the start. The two
 * writes belong together, because a start left in place after booking would be counted again.
 * Operations that newly focus a task first ask check_focus_limit.
 */
#include "db/database.h"
#include "db/logical_day.h"
#include "db/task_texts.h"
#include "db/transaction.h"
#include "support/saturating.h"
#include "support/text.h"

namespace qm {

namespace {

using db::with_context;

// The stored focus word for an accepted alias; nullopt for anything else.
std::optional<std::string> normalize_focus_state(std::string_view word) {
  // Trimming and lowercasing come first, so " Active " is accepted and stored as "focusing".
  std::string w = ascii_lower(trim_unicode(word));
  if (w == "focusing" || w == "focus" || w == "active") return "focusing";
  if (w == "waiting" || w == "wait" || w == "pending_external") return "waiting";
  if (w == "needs_attention" || w == "attention" || w == "alert" || w == "ready") return "needs_attention";
  return std::nullopt;
}

// Only a pending task outside the trash may have a running timer: the trash is out of the 4-task
// count and out of sight, and a timer there would book its whole time at the next stop or quit.
bool may_run_timer(const Task& task) { return task.status == "pending" && !task.deleted_at; }

// Clamped at zero, so a clock set back cannot take time away: from 10:00:05 to 10:00:00 counts 0
// seconds, not -5.
std::int64_t whole_seconds(Instant from, Instant to) {
  std::int64_t secs = whole_seconds_between(from, to);
  return secs > 0 ? secs : 0;
}

// Adds to the day's row, or creates it on the first booking: 600 stored plus 300 booked gives 900.
// The upsert relies on logical_date being unique in daily_focus_logs.
void book_focus_seconds(db::Connection& conn, const std::string& logical_date, std::int64_t seconds,
                        const std::string& booked_at) {
  auto stmt = db::Statement::prepare(
      conn,
      "INSERT INTO daily_focus_logs (logical_date, focused_sec, updated_at) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(logical_date) DO UPDATE SET focused_sec = focused_sec + excluded.focused_sec, "
      "updated_at = excluded.updated_at");
  if (!stmt) return;
  stmt->bind_all(logical_date, seconds, booked_at);
  (void)db::run(*stmt);  // a lost booking must not stop the timer operation
}

// Sets focus_started_at = NULL and actual_sec = total on one row, with updated_at.
Status write_paused(db::Connection& conn, const std::string& id, std::int64_t total,
                    const std::string& updated_at) {
  // is_focused stays as it is, so a paused task keeps its place in check_focus_limit and
  // toggle_focus can resume it.
  return db::execute(
      conn, "UPDATE tasks SET focus_started_at = NULL, actual_sec = ?1, updated_at = ?2 WHERE id = ?3", total,
      updated_at, id);
}

// `where` goes into the SQL as it stands, so it must be fixed text, as it is in both callers. The
// three contexts tell a failed prepare, query and row read apart.
Result<std::vector<Task>> select_tasks(db::Connection& conn, const std::string& where,
                                       std::string_view prepare_context, std::string_view query_context,
                                       std::string_view row_context) {
  auto stmt =
      db::Statement::prepare(conn, std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE " + where);
  if (!stmt) return with_context(prepare_context, stmt.error());
  // The rows are gathered before returning, so callers update tasks after this select has ended
  // and not while stepping through it.
  std::vector<Task> out;
  Status read = db::each_row(*stmt, query_context, row_context, [&]() -> Status {
    auto task = task_from_row(*stmt);
    if (!task) return err(task.error());
    out.push_back(std::move(task).value());
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  return out;
}

// Blank text counts as not given: "  " yields nullopt, " abc " yields "abc".
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view t = trim_unicode(*value);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

}  // namespace

// Books the interval from the task's start to `now` and returns the new actual_sec without writing
// it. The caller must store that total and clear focus_started_at, or the next settlement books
// the same interval again. With no start, or one that does not parse, the stored total comes back
// and nothing is booked.
std::int64_t Database::settle_elapsed_and_log(const Task& task, Instant now) {
  if (!task.focus_started_at) return task.actual_sec;
  auto start = parse_rfc3339(*task.focus_started_at);
  if (!start) return task.actual_sec;
  std::int64_t elapsed = whole_seconds(*start, now);
  if (elapsed == 0) return task.actual_sec;
  unsigned hour = effective_rollover_hour();
  std::string booked_at = now_text();
  Instant cursor = *start;
  // Each pass books the part of the interval that lies in one logical day. With rollover hour 4
  // and no clock change, a timer from 03:50 to 04:10 books 600 seconds on the earlier date and 600
  // on the next, while the task gains 1200.
  while (cursor < now) {
    Date day = logical_day_by_elapsed_hours(cursor, hour, zone_);
    // Past a clock change the day's start can lie at or before the cursor: the cursor is then
    // already in a later day, and each day gets its own share.
    auto boundary = next_logical_day_start(day, hour, zone_);
    while (boundary && *boundary <= cursor) {
      day = add_days(day, 1);
      boundary = next_logical_day_start(day, hour, zone_);
    }
    // Without a known day boundary the rest of the interval goes to the current day.
    Instant piece_end = (boundary && *boundary < now) ? *boundary : now;
    std::int64_t seconds = whole_seconds(cursor, piece_end);
    if (seconds > 0) book_focus_seconds(conn_, format_date(day), seconds, booked_at);
    // The cursor must move forward on every pass; a piece that does not advance it ends the loop
    // instead of repeating forever.
    if (piece_end <= cursor) break;
    cursor = piece_end;
  }
  return saturating_add(task.actual_sec, elapsed);
}

// Makes the day bookings and the row change succeed or fail together. `write` receives the settled
// total and must store it in the task row; its error is returned to the caller. The transaction is
// opened here only if the caller has none.
Status Database::settle_and_write(const Task& task, Instant now,
                                  const std::function<Status(std::int64_t)>& write) {
  if (!conn_.in_transaction()) {
    // Bookings and the row change are one write: wait for the write lock like a single statement
    // does (a deferred start that reads first cannot wait for it).
    if (auto begun = conn_.exec("BEGIN IMMEDIATE"); !begun) return begun;
    Status written = write(settle_elapsed_and_log(task, now));
    if (written) written = conn_.exec("COMMIT");
    // Still being in a transaction here means the write or the COMMIT failed. Rolling back removes
    // the day bookings too, so a retry does not count them twice.
    if (conn_.in_transaction()) (void)conn_.exec("ROLLBACK");
    return written;
  }
  // SQLite does not nest BEGIN, so inside a caller's transaction a savepoint marks the point to
  // return to. The final commit stays with the caller.
  bool savepoint = conn_.exec("SAVEPOINT settle_focus").ok();
  std::int64_t total = settle_elapsed_and_log(task, now);
  Status written = write(total);
  if (savepoint) {
    // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE is needed after
    // success and failure alike.
    if (!written) (void)conn_.exec("ROLLBACK TO settle_focus");
    (void)conn_.exec("RELEASE settle_focus");
  }
  return written;
}

// Gives 0 for a day with no bookings and also when the read fails, so the result does not tell the
// two apart.
std::int64_t Database::get_daily_focused_sec(std::string_view logical_date) {
  auto stmt =
      db::Statement::prepare(conn_, "SELECT focused_sec FROM daily_focus_logs WHERE logical_date = ?1");
  if (!stmt) return 0;
  stmt->bind_all(logical_date);
  if (stmt->step() != db::StepResult::Row) return 0;
  auto v = stmt->integer(0);
  return v ? *v : 0;
}

// Counts paused tasks as well as running ones: with four focused, a fifth is refused. Call it only
// for a task that is not yet focused, because a focused one would count itself.
Status Database::check_focus_limit() {
  auto stmt = db::Statement::prepare(
      conn_, "SELECT COUNT(*) FROM tasks WHERE deleted_at IS NULL AND status = 'pending' AND is_focused = 1");
  std::int64_t count = 0;
  if (stmt && stmt->step() == db::StepResult::Row) {
    if (auto v = stmt->integer(0)) count = *v;
  }
  if (count >= 4) return err(texts::kFocusLimit);
  return ok_status();
}

// Steps through three cases: a paused task resumes, a running one is settled and paused, and an
// unfocused one starts.
Result<Task> Database::toggle_focus(std::string_view task_id) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  if (!may_run_timer(t)) return err(texts::kFocusNeedsPending);
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  // A paused task already holds its place, so no limit check is needed. Its earlier time is in
  // actual_sec, and the new interval starts at now.
  if (t.is_focused && !t.focus_started_at) {
    auto done = db::execute(conn_,
                            "UPDATE tasks SET focus_started_at = ?1, focus_state = 'focusing', "
                            "attention_message = NULL, updated_at = ?1 WHERE id = ?2",
                            now_s, t.id);
    if (!done) return with_context("resume focus", done.error());
  } else if (t.is_focused) {
    auto paused =
        settle_and_write(t, now, [&](std::int64_t total) { return write_paused(conn_, t.id, total, now_s); });
    if (!paused) return with_context("pause focus", paused.error());
  } else {
    // The only branch that adds a focused task, hence the only one that checks the limit.
    if (auto allowed = check_focus_limit(); !allowed) return std::move(allowed).take_error();
    auto done =
        db::execute(conn_,
                    "UPDATE tasks SET is_focused = 1, focus_started_at = ?1, focus_state = 'focusing', "
                    "attention_message = NULL, updated_at = ?1 WHERE id = ?2",
                    now_s, t.id);
    if (!done) return with_context("start focus", done.error());
  }
  return get_task_by_id(t.id);
}

// Does not ask may_run_timer, so a task's status is no bar to stopping it here. If no timer runs,
// the total passes through unchanged and only the focus fields are reset.
Result<Task> Database::stop_focus(std::string_view task_id) {
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  auto stopped = settle_and_write(t, now, [&](std::int64_t total) -> Status {
    return db::execute(conn_,
                       "UPDATE tasks SET is_focused = 0, focus_started_at = NULL, focus_state = 'focusing', "
                       "attention_message = NULL, actual_sec = ?1, updated_at = ?2 WHERE id = ?3",
                       total, now_s, t.id);
  });
  if (!stopped) return with_context("stop focus", stopped.error());
  return get_task_by_id(t.id);
}

// "focusing" keeps or starts the timer of a focused task; "waiting" and "needs_attention" settle
// it and clear the start. The word, the task and the limit are checked before anything is written.
Result<Task> Database::set_focus_state(std::string_view task_id, std::string_view state,
                                       const std::optional<std::string>& attention_message,
                                       const std::optional<SourceWindowMeta>& source, bool auto_focus) {
  auto word = normalize_focus_state(state);
  if (!word) {
    return err("Invalid focusState '" + ascii_lower(trim_unicode(state)) +
               "'. Expected focusing, waiting, or needs_attention");
  }
  auto loaded = get_task_by_id(task_id);
  if (!loaded) return loaded;
  const Task& t = *loaded;
  if (!may_run_timer(t)) return err(texts::kFocusStateNeedsPending);
  if (auto_focus && !t.is_focused) {
    if (auto allowed = check_focus_limit(); !allowed) return std::move(allowed).take_error();
  }
  // Without auto_focus an unfocused task stays unfocused: its state word is stored, but no timer
  // starts.
  bool focused = auto_focus || t.is_focused;
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);

  // Starts from the stored source and replaces field by field, so a missing or blank value in
  // `source` does not erase what is known.
  SourceWindowMeta src{t.source_app, t.source_bundle_id, t.source_window_title, t.source_pid, t.source_cwd};
  if (source) {
    auto pick = [](const std::optional<std::string>& given, std::optional<std::string>& stored) {
      if (auto v = trimmed_or_none(given)) stored = std::move(v);
    };
    pick(source->source_app, src.source_app);
    pick(source->source_bundle_id, src.source_bundle_id);
    pick(source->source_window_title, src.source_window_title);
    pick(source->source_cwd, src.source_cwd);
    if (source->source_pid) src.source_pid = source->source_pid;
  }

  auto write = [&](std::int64_t total, const std::optional<std::string>& start,
                   const std::optional<std::string>& message) -> Status {
    return db::execute(
        conn_,
        "UPDATE tasks SET is_focused = ?1, focus_started_at = ?2, actual_sec = ?3, focus_state = ?4, "
        "attention_message = ?5, source_app = ?6, source_bundle_id = ?7, source_window_title = ?8, "
        "source_pid = ?9, "
        "source_cwd = ?10, updated_at = ?11 WHERE id = ?12",
        std::int64_t{focused ? 1 : 0}, start, total, *word, message, src.source_app, src.source_bundle_id,
        src.source_window_title, src.source_pid, src.source_cwd, now_s, t.id);
  };

  Status written = ok_status();
  if (*word == "focusing") {
    std::optional<std::string> start;
    // A running timer keeps its start, so repeating "focusing" loses no unbooked time. A paused or
    // newly focused task starts at now; in either case actual_sec stays as it was because nothing
    // is settled.
    if (focused)
      start = (t.is_focused && t.focus_started_at) ? t.focus_started_at : std::optional<std::string>(now_s);
    written = write(t.actual_sec, start, std::nullopt);
  } else {
    std::optional<std::string> message = trimmed_or_none(attention_message);
    // Passing no start is what stops the timer. A task without a running one keeps its total and
    // just takes the new state and message.
    written =
        settle_and_write(t, now, [&](std::int64_t total) { return write(total, std::nullopt, message); });
  }
  if (!written) return with_context("set focus state", written.error());
  return get_task_by_id(t.id);
}

// Ends the intervals at `at` rather than at the present, so time after it is not counted. If `at`
// lies before a task's start, zero seconds are added and the timer is still cleared.
Result<std::vector<std::string>> Database::pause_running_focus_at(Instant at) {
  auto running = select_tasks(
      conn_, "deleted_at IS NULL AND status = 'pending' AND is_focused = 1 AND focus_started_at IS NOT NULL",
      "prepare pause_running_focus_at", "query pause_running_focus_at", "read running focus task");
  if (!running) return std::move(running).take_error();
  std::vector<std::string> paused;
  std::string at_s = format_rfc3339_utc(at);
  for (const Task& t : *running) {
    auto done =
        settle_and_write(t, at, [&](std::int64_t total) { return write_paused(conn_, t.id, total, at_s); });
    // Unless the caller holds a transaction, each task is committed separately, so those already
    // paused stay paused when a later one fails.
    if (!done) return with_context("pause focus at timestamp", done.error());
    paused.push_back(t.id);
  }
  return paused;
}

Result<std::vector<std::string>> Database::resume_focus_after_screen_unlock(
    const std::vector<std::string>& ids) {
  std::vector<std::string> resumed;
  if (ids.empty()) return resumed;
  std::string now_s = now_text();
  for (const auto& id : ids) {
    auto t = get_task_by_id(id);
    if (!t) continue;
    // The task may have changed since its id was collected. One that is finished, trashed or
    // unfocused is skipped without an error, and one already running keeps its start, since
    // replacing it would drop unbooked time.
    if (!may_run_timer(*t) || !t->is_focused || t->focus_started_at) continue;
    auto done = db::execute(conn_, "UPDATE tasks SET focus_started_at = ?1, updated_at = ?1 WHERE id = ?2",
                            now_s, id);
    if (!done) return with_context("resume focus after unlock", done.error());
    resumed.push_back(id);
  }
  return resumed;
}

Result<std::uint64_t> Database::pause_all_running_focus() {
  // Trashed tasks too: a timer left running in the trash would otherwise never be paused.
  auto running = select_tasks(conn_, "focus_started_at IS NOT NULL", "prepare pause_all_running_focus",
                              "query pause_all_running_focus", "read running task");
  if (!running) return std::move(running).take_error();
  // One instant serves all tasks, so their intervals end together however long the loop takes.
  Instant now = clock_->now();
  std::string now_s = format_rfc3339_utc(now);
  std::uint64_t count = 0;
  for (const Task& t : *running) {
    auto done =
        settle_and_write(t, now, [&](std::int64_t total) { return write_paused(conn_, t.id, total, now_s); });
    if (!done) return with_context("pause running focus on exit", done.error());
    ++count;
  }
  return count;
}

}  // namespace qm
