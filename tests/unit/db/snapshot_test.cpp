/*
 * Tests the snapshot of one day: which tasks land in the today, rollover and upcoming lists, what
 * else travels with them, and how the whole is written as JSON. Tasks are made through the store
 * and the clock is moved by hand, then get_snapshot is asked for a given day. One test compares
 * two ways to the same JSON, directly from the rows and through the record, which have to stay
 * equal byte for byte.
 */
#include "db_fixture.h"
#include "support/json_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qm {
namespace {

using namespace std::chrono_literals;

class Snapshot : public testing::StoreTest {};

enum class List { Today, Rollover, Upcoming, None };

TEST_F(Snapshot, PartitionsOneDay) {
  open_in("America/New_York");
  struct Fixture {
    std::string title, date, status;
    std::optional<std::string> due;
    bool trashed;
    List want;
  };
  // The day asked for is 2026-03-02, when New York is five hours behind UTC. A pending older task
  // counts as today's if it is due that day or later. 2026-03-02T04:00:00Z is 23:00 on the 1st
  // there, so that task rolls over, as does one whose due time has no offset. Upcoming covers the
  // next seven days, the 3rd to the 9th, for pending tasks. Completed tasks show only on their own
  // day, abandoned and trashed ones nowhere.
  const Fixture fixtures[] = {
      {"pending today", "2026-03-02", "pending", std::nullopt, false, List::Today},
      {"completed today", "2026-03-02", "completed", std::nullopt, false, List::Today},
      {"abandoned today", "2026-03-02", "abandoned", std::nullopt, false, List::None},
      {"trashed today", "2026-03-02", "pending", std::nullopt, true, List::None},
      {"old, no due", "2026-02-20", "pending", std::nullopt, false, List::Rollover},
      {"old, due today", "2026-02-20", "pending", "2026-03-02T23:00:00-05:00", false, List::Today},
      {"old, due later", "2026-02-20", "pending", "2026-03-20T12:00:00Z", false, List::Today},
      {"old, due 01:30 next day", "2026-02-20", "pending", "2026-03-03T06:30:00Z", false, List::Today},
      {"old, due yesterday", "2026-02-20", "pending", "2026-03-02T04:00:00Z", false, List::Rollover},
      {"old, due without offset", "2026-02-20", "pending", "2026-03-05T12:00:00", false, List::Rollover},
      {"old completed", "2026-02-20", "completed", std::nullopt, false, List::None},
      {"old abandoned", "2026-02-20", "abandoned", std::nullopt, false, List::None},
      {"in a week", "2026-03-09", "pending", std::nullopt, false, List::Upcoming},
      {"tomorrow", "2026-03-03", "pending", std::nullopt, false, List::Upcoming},
      {"in eight days", "2026-03-10", "pending", std::nullopt, false, List::None},
      {"completed tomorrow", "2026-03-03", "completed", std::nullopt, false, List::None},
  };
  for (const auto& f : fixtures) {
    CreateTaskInput in;
    in.title = f.title;
    in.scheduled_date = f.date;
    in.due_at = f.due;
    auto t = db().create_task(in);
    ASSERT_TRUE(t.ok());
    // The status is set by SQL, so the result depends on the stored value and not on what
    // completing a task may do besides.
    auto stmt = db::Statement::prepare(db().conn(), "UPDATE tasks SET status = ?1 WHERE id = ?2");
    stmt->bind_all(f.status, t->id);
    ASSERT_TRUE(db::run(*stmt).ok());
    if (f.trashed) {
      ASSERT_TRUE(db().soft_delete_task(t->id).ok());
    }
    clock_.advance(1s);
  }
  auto snap = db().get_snapshot("2026-03-02");
  ASSERT_TRUE(snap.ok()) << snap.error();
  // Titles serve as keys here, so each fixture needs its own.
  auto list_of = [&](const std::string& title) {
    auto holds = [&](const std::vector<Task>& list) {
      return std::any_of(list.begin(), list.end(), [&](const Task& t) { return t.title == title; });
    };
    if (holds(snap->today_tasks)) return List::Today;
    if (holds(snap->rollover_tasks)) return List::Rollover;
    if (holds(snap->upcoming_tasks)) return List::Upcoming;
    return List::None;
  };
  for (const auto& f : fixtures) EXPECT_EQ(list_of(f.title), f.want) << f.title;
  // The next line indexes the list, so its size has to be asserted first. "in a week" was created
  // before "tomorrow" but comes after it.
  ASSERT_EQ(snap->upcoming_tasks.size(), 2u);
  EXPECT_EQ(snap->upcoming_tasks[0].title, "tomorrow");  // by date before manual order
  EXPECT_EQ(snap->today_tasks[0].title, "pending today");
  EXPECT_EQ(snap->logical_today, "2026-03-02");

  // A day in another format is not an error: it is echoed back, and with no week to work out from
  // it the upcoming list is empty.
  auto odd = db().get_snapshot("03/02/2026");
  ASSERT_TRUE(odd.ok());
  EXPECT_TRUE(odd->upcoming_tasks.empty());
  EXPECT_EQ(odd->logical_today, "03/02/2026");
}

TEST_F(Snapshot, CarriesSubtasksFocusedSecondsSettingsAndBackupStatus) {
  Task a = create("a");
  Task b = create("b");
  ASSERT_TRUE(db().add_subtask(b.id, "first").ok());
  // b was created second and is moved to the front, so finding it first below shows the manual
  // order at work.
  ASSERT_TRUE(db().reorder_tasks({b.id, a.id}).ok());
  ASSERT_TRUE(db().toggle_focus(a.id).ok());
  clock_.advance(30s);
  auto running = db().get_snapshot("2026-03-02");
  ASSERT_TRUE(running.ok());
  EXPECT_EQ(running->today_focused_sec, 0);  // a running timer is not booked yet
  // The second toggle stops the timer and books the 30 seconds that passed since the first.
  ASSERT_TRUE(db().toggle_focus(a.id).ok());
  auto snap = db().get_snapshot("2026-03-02");
  ASSERT_TRUE(snap.ok());
  EXPECT_EQ(snap->today_focused_sec, 30);
  ASSERT_EQ(snap->today_tasks.size(), 2u);
  EXPECT_EQ(snap->today_tasks[0].title, "b");
  EXPECT_EQ(snap->today_tasks[0].subtasks.size(), 1u);
  EXPECT_TRUE(snap->backup_status.db_ok);

  std::string text = json::write_text(*snap);
  // rfind from position 0 is a test for a prefix, so it fixes the first keys and their order.
  EXPECT_EQ(text.rfind("{\"logicalToday\":\"2026-03-02\",\"todayTasks\":[{\"id\":", 0), 0u);
  auto keys = nlohmann::json::parse(text);
  EXPECT_EQ(keys.size(), 7u);
  // If the first fragment were absent, find would give npos, the largest value, and the comparison
  // would fail.
  EXPECT_LT(text.find("\"todayFocusedSec\":30,\"settings\":{\"opacity\":"), text.find("\"backupStatus\":{"));
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
}

// The page's answer is written straight from the rows; it must be what the record writes, with
// every checklist on its own task across the three lists.
TEST_F(Snapshot, TextWrittenFromTheRowsIsTheRecordsText) {
  // The quotes, the line break and the non-ASCII sign make both writers escape the same way. The
  // task "later today" has no checklist and comes first in its list, so a checklist put on the
  // wrong task would show.
  const Task today = create("today \"quoted\"\n✓", "2026-03-02");
  const Task rollover = create("rollover", "2026-02-27");
  const Task upcoming = create("upcoming", "2026-03-04");
  const Task later = create("later today", "2026-03-02");
  for (const Task& t : {today, rollover, upcoming}) {
    ASSERT_TRUE(db().add_subtask(t.id, "step of " + t.title).ok());
    ASSERT_TRUE(db().add_subtask(t.id, "second").ok());
  }
  ASSERT_TRUE(db().reorder_tasks({later.id, upcoming.id, rollover.id, today.id}).ok());
  // The unreadable day is compared as well, since both writers have to agree there too.
  for (const char* day : {"2026-03-02", "not a date"}) {
    auto rows = db().read_day_snapshot(day);
    ASSERT_TRUE(rows.ok()) << rows.error();
    json::JsonWriter w;
    rows->write(w);
    EXPECT_EQ(w.text(), json::write_text(rows->to_app_snapshot())) << day;
  }
  auto snap = db().get_snapshot("2026-03-02");
  ASSERT_TRUE(snap.ok());
  ASSERT_EQ(snap->today_tasks.size(), 2u);
  EXPECT_EQ(snap->today_tasks[0].title, "later today");
  EXPECT_EQ(snap->rollover_tasks.at(0).subtasks.at(0).title, "step of rollover");
  EXPECT_EQ(snap->upcoming_tasks.at(0).subtasks.size(), 2u);
}

// Settings are part of the snapshot, so a bad record fails the whole call instead of giving the
// tasks with defaults. Only the start of the message is compared, which leaves the position open.
TEST_F(Snapshot, UnreadableSettingsFailTheCall) {
  create("a");
  store_raw_settings(R"({"opacity":"high"})");
  auto snap = db().get_snapshot("2026-03-02");
  ASSERT_FALSE(snap.ok());
  EXPECT_EQ(snap.error().rfind("parse settings: invalid type: string \"high\", expected f64", 0), 0u)
      << snap.error();
}

}  // namespace
}  // namespace qm
