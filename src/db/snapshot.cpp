#include "db/database.h"
#include "db/day_snapshot.h"
#include "db/transaction.h"

namespace qm {

namespace {

// The day's tasks: pending and completed ones of the day, pending ones of earlier days (?1 = the day).
constexpr const char* kDayCondition =
    "deleted_at IS NULL AND ((scheduled_date = ?1 AND status != 'abandoned') OR (scheduled_date < ?1 AND "
    "status = "
    "'pending'))";
// Pending tasks of the seven days after it (?2 = the horizon).
constexpr const char* kUpcomingCondition =
    "deleted_at IS NULL AND status = 'pending' AND scheduled_date > ?1 AND scheduled_date <= ?2";

// A pending task of an earlier day stays on today's list while its due date (local calendar
// date, no rollover hour) is today or later.
bool due_today_or_later(const TaskColumns& t, const std::string& logical_today, TimeZone zone) {
  if (t.status != "pending" || !t.due_at) return false;
  auto due = parse_rfc3339(*t.due_at);
  if (!due) return false;
  return format_date(local_date(*due, zone)) >= logical_today;
}

}  // namespace

Result<DaySnapshot> Database::read_day_snapshot(std::string_view logical_today) {
  db::ReadSnapshot reading(conn_);
  DaySnapshot snap;
  snap.logical_today = std::string(logical_today);
  std::string horizon = snap.logical_today;
  if (auto d = parse_date(snap.logical_today)) horizon = format_date(add_days(*d, 7));
  const std::vector<std::string> day{snap.logical_today};
  const std::vector<std::string> day_and_horizon{snap.logical_today, horizon};

  auto listed = snap.tasks.add_tasks(conn_, kDayCondition, day, TaskRowSet::Order::Manual,
                                     {"prepare snapshot", "query snapshot", "read task row"});
  if (!listed) return std::move(listed).take_error();
  for (std::size_t i : *listed) {
    const TaskColumns& t = snap.tasks.entry(i).task;
    bool today = t.scheduled_date == snap.logical_today || due_today_or_later(t, snap.logical_today, zone_);
    (today ? snap.today : snap.rollover).push_back(i);
  }
  auto upcoming =
      snap.tasks.add_tasks(conn_, kUpcomingCondition, day_and_horizon, TaskRowSet::Order::DateThenManual,
                           {"prepare upcoming", "query upcoming", "read upcoming row"});
  if (!upcoming) return std::move(upcoming).take_error();
  snap.upcoming = std::move(upcoming).value();
  // One statement for the checklists of the listed tasks only: the call's cost follows the day,
  // not the table.
  Status checklists = snap.tasks.add_checklists(
      conn_, std::string("(") + kDayCondition + ") OR (" + kUpcomingCondition + ")", day_and_horizon);
  if (!checklists) return std::move(checklists).take_error();
  snap.today_focused_sec = get_daily_focused_sec(snap.logical_today);

  auto settings = get_settings();
  if (!settings) return std::move(settings).take_error();
  snap.settings = std::move(settings).value();
  snap.backup_status = get_backup_status();
  return snap;
}

Result<AppSnapshot> Database::get_snapshot(std::string_view logical_today) {
  auto snap = read_day_snapshot(logical_today);
  if (!snap) return std::move(snap).take_error();
  return snap->to_app_snapshot();
}

}  // namespace qm
