#include "db/database.h"
#include "db/transaction.h"

namespace qm {

namespace {

using db::with_context;
using SubtaskMap = std::map<std::string, std::vector<Subtask>>;

// The day's tasks: pending and completed ones of the day, pending ones of earlier days (?1 = the day).
constexpr const char* kDayCondition =
    "deleted_at IS NULL AND ((scheduled_date = ?1 AND status != 'abandoned') OR (scheduled_date < ?1 AND "
    "status = "
    "'pending'))";
// Pending tasks of the seven days after it (?2 = the horizon).
constexpr const char* kUpcomingCondition =
    "deleted_at IS NULL AND status = 'pending' AND scheduled_date > ?1 AND scheduled_date <= ?2";

struct QueryTexts {
  std::string_view prepare, query, row;
};

Result<std::vector<Task>> read_day_tasks(db::Connection& conn, const std::string& sql,
                                         const std::vector<std::string>& params, const SubtaskMap& subtasks,
                                         const QueryTexts& texts) {
  auto stmt = db::Statement::prepare(conn, sql);
  if (!stmt) return with_context(texts.prepare, stmt.error());
  stmt->bind_all(params);
  std::vector<Task> out;
  Status read = db::each_row(*stmt, texts.query, texts.row, [&]() -> Status {
    auto task = task_from_row(*stmt);
    if (!task) return err(task.error());
    if (auto found = subtasks.find(task->id); found != subtasks.end()) task->subtasks = found->second;
    out.push_back(std::move(task).value());
    return ok_status();
  });
  if (!read) return std::move(read).take_error();
  return out;
}

// A pending task of an earlier day stays on today's list while its due date (local calendar
// date, no rollover hour) is today or later.
bool due_today_or_later(const Task& t, const std::string& logical_today, TimeZone zone) {
  if (t.status != "pending" || !t.due_at) return false;
  auto due = parse_rfc3339(*t.due_at);
  if (!due) return false;
  return format_date(local_date(*due, zone)) >= logical_today;
}

}  // namespace

Result<AppSnapshot> Database::get_snapshot(std::string_view logical_today) {
  db::ReadSnapshot reading(conn_);
  AppSnapshot snap;
  snap.logical_today = std::string(logical_today);
  std::string horizon = snap.logical_today;
  if (auto d = parse_date(snap.logical_today)) horizon = format_date(add_days(*d, 7));

  // One query for the subtasks of the listed tasks only: the call's cost follows the day, not the table.
  auto subtasks = load_subtasks_of_tasks(
      std::string("(") + kDayCondition + ") OR (" + kUpcomingCondition + ")", {snap.logical_today, horizon});
  if (!subtasks) return std::move(subtasks).take_error();

  auto day = read_day_tasks(conn_,
                            std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE " + kDayCondition +
                                " ORDER BY manual_order ASC, created_at ASC",
                            {snap.logical_today}, *subtasks,
                            {"prepare snapshot", "query snapshot", "read task row"});
  if (!day) return std::move(day).take_error();
  for (Task& t : *day) {
    bool today = t.scheduled_date == snap.logical_today || due_today_or_later(t, snap.logical_today, zone_);
    (today ? snap.today_tasks : snap.rollover_tasks).push_back(std::move(t));
  }

  auto upcoming = read_day_tasks(
      conn_,
      std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE " + kUpcomingCondition +
          " ORDER BY scheduled_date ASC, manual_order ASC, created_at ASC",
      {snap.logical_today, horizon}, *subtasks, {"prepare upcoming", "query upcoming", "read upcoming row"});
  if (!upcoming) return std::move(upcoming).take_error();
  snap.upcoming_tasks = std::move(upcoming).value();
  snap.today_focused_sec = get_daily_focused_sec(snap.logical_today);

  auto settings = get_settings();
  if (!settings) return std::move(settings).take_error();
  snap.settings = std::move(settings).value();
  snap.backup_status = get_backup_status();
  return snap;
}

}  // namespace qm
