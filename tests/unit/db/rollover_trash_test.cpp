/*
 * Covers what moves a task out of its day or out of sight (rollover, defer and trash) and how a
 * notification finds its task. The operations differ in what they do with a running timer:
 * abandoning by rollover drops the unsettled seconds, while trashing and deferring to tomorrow add
 * them to the task first. The tests use raw SQL for values and failures the calls would not
 * produce, and read rows back with reload because a Task is a copy that later calls do not update.
 */
#include "db_fixture.h"

namespace qm {
namespace {

using namespace std::chrono_literals;

class RolloverTrash : public testing::StoreTest {
 protected:
  Task reload(const Task& t) { return *db().get_task_by_id(t.id); }
  void exec(const std::string& sql) { ASSERT_TRUE(db().conn().exec(sql.c_str()).ok()) << sql; }
};

TEST_F(RolloverTrash, RolloverActsOnPendingTasksOnlyAndAllOrNothing) {
  Task pending = create("pending", "2026-02-27");
  Task done = create("done", "2026-02-27");
  Task dropped = create("dropped", "2026-02-27");
  exec("UPDATE tasks SET status = 'completed' WHERE title = 'done'");
  exec("UPDATE tasks SET status = 'abandoned' WHERE title = 'dropped'");
  // Completed, abandoned and unknown IDs are passed over without an error; just the pending task
  // moves.
  ASSERT_TRUE(db().rollover_tasks("move_all", {pending.id, done.id, dropped.id, "nope"}, "2026-03-02").ok());
  EXPECT_EQ(reload(pending).scheduled_date, "2026-03-02");
  EXPECT_EQ(reload(done).scheduled_date, "2026-02-27");
  EXPECT_EQ(reload(dropped).scheduled_date, "2026-02-27");

  // Action names are matched by exact case, and a refusal must not leave a transaction open.
  auto refused = db().rollover_tasks("MOVE_ALL", {pending.id}, "2026-03-09");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "unknown rollover action: MOVE_ALL");
  EXPECT_FALSE(db().conn().in_transaction());

  exec("UPDATE tasks SET focus_state = 'waiting' WHERE title = 'pending'");
  ASSERT_TRUE(db().toggle_focus(pending.id).ok());
  clock_.advance(300s);
  ASSERT_TRUE(db().rollover_tasks("abandon_all", {pending.id}, "ignored").ok());
  Task abandoned = reload(pending);
  EXPECT_EQ(abandoned.status, "abandoned");
  EXPECT_FALSE(abandoned.is_focused || abandoned.focus_started_at);
  EXPECT_EQ(abandoned.actual_sec, 0);
  EXPECT_EQ(abandoned.focus_state, "focusing");  // toggling focus had set it; rollover leaves it
  EXPECT_EQ(booked("2026-03-02"), 0);
  EXPECT_TRUE(db().rollover_tasks("move_all", {}, "2026-03-02").ok());

  // A failing row rolls back the rows before it.
  Task a = create("a", "2026-02-27");
  Task b = create("b", "2026-02-27");
  exec(
      "CREATE TRIGGER refuse_b BEFORE UPDATE ON tasks WHEN OLD.title = 'b' BEGIN SELECT RAISE(ABORT, 'no'); "
      "END");
  // a comes first and its update succeeds, so its old date afterwards shows that the whole list is
  // undone together.
  auto partial = db().rollover_tasks("move_all", {a.id, b.id}, "2026-03-02");
  ASSERT_FALSE(partial.ok());
  EXPECT_EQ(partial.error(), "rollover move_all: no");
  EXPECT_EQ(reload(a).scheduled_date, "2026-02-27");
}

TEST_F(RolloverTrash, DeferModes) {
  CreateTaskInput in;
  in.title = "deferred";
  in.scheduled_date = "2026-02-20";
  in.start_at = "2026-03-02T09:00:00+08:00";
  in.due_at = "2026-03-02T12:00:00.5Z";
  Task t = *db().create_task(in);

  auto today = db().defer_task(t.id, "today", "2026-03-02");
  ASSERT_TRUE(today.ok());
  EXPECT_EQ(today->scheduled_date, "2026-03-02");

  // Due in three hours: one hour later than the due. Due earlier or unreadable: one hour from now.
  auto later = db().defer_task(t.id, "+1h", "2026-03-03");
  // 12:00:00.5 plus an hour; the result is written in UTC with milliseconds, and the date passed
  // in becomes the scheduled date.
  EXPECT_EQ(later->due_at, "2026-03-02T13:00:00.500+00:00");
  EXPECT_EQ(later->scheduled_date, "2026-03-03");
  // 08:00 lies before the clock's 09:15, so the hour is added to now, giving 10:15.
  exec("UPDATE tasks SET due_at = '2026-03-02T08:00:00Z'");
  EXPECT_EQ(db().defer_task(t.id, "plus_1h", "2026-03-02")->due_at, "2026-03-02T10:15:00+00:00");
  exec("UPDATE tasks SET due_at = 'soon'");
  EXPECT_EQ(db().defer_task(t.id, "+1h", "2026-03-02")->due_at, "2026-03-02T10:15:00+00:00");

  exec("UPDATE tasks SET due_at = '2026-03-02T23:30:00+08:00'");
  ASSERT_TRUE(db().toggle_focus(t.id).ok());
  clock_.advance(60s);
  // Start and due each move by a day and keep their +08:00 offset; the 60 running seconds are
  // settled and the task leaves focus.
  auto tomorrow = db().defer_task(t.id, "tomorrow", "2026-03-02");
  ASSERT_TRUE(tomorrow.ok()) << tomorrow.error();
  EXPECT_EQ(tomorrow->scheduled_date, "2026-03-03");
  EXPECT_EQ(tomorrow->start_at, "2026-03-03T09:00:00+08:00");
  EXPECT_EQ(tomorrow->due_at, "2026-03-03T23:30:00+08:00");
  EXPECT_FALSE(tomorrow->is_focused);
  EXPECT_EQ(tomorrow->actual_sec, 60);

  struct Case {
    std::string today, want;
  };
  // The new day follows the date passed in, not the clock: here into a leap day and over a year's
  // end.
  for (const auto& c : {Case{"2024-02-28", "2024-02-29"}, Case{"2025-12-31", "2026-01-01"}}) {
    EXPECT_EQ(db().defer_task(t.id, "tomorrow", c.today)->scheduled_date, c.want);
  }
  for (const auto& c : {Case{"05/01/2025", "invalid logical_today: input contains invalid characters"},
                        Case{"2025-13-01", "invalid logical_today: input is out of range"},
                        Case{"2025-05", "invalid logical_today: premature end of input"},
                        Case{"2025-05-01x", "invalid logical_today: trailing input"},
                        Case{"Tomorrow", "unknown defer mode: Tomorrow"}}) {
    // The last row tests the mode instead of the date; Tomorrow with a capital is not a known
    // mode.
    bool is_mode = c.today == "Tomorrow";
    auto r = db().defer_task(t.id, is_mode ? "Tomorrow" : "tomorrow", is_mode ? "2026-03-02" : c.today);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.want);
  }
  // Still the date from the last accepted defer, so the five refused calls left it alone.
  EXPECT_EQ(reload(t).scheduled_date, "2026-01-01");
  EXPECT_EQ(db().defer_task("nope", "today", "2026-03-02").error(),
            "task not found (nope): query returned no rows");

  // Across a clock change the moved due keeps its offset, so its local time shifts by an hour.
  exec("UPDATE tasks SET due_at = '2026-03-28T12:00:00+01:00', start_at = 'bad'");
  // Noon at +01:00 on the 29th is 13:00 on a Berlin clock, which went forward that night. The
  // unreadable start is cleared, not carried along.
  auto dst = db().defer_task(t.id, "tomorrow", "2026-03-28");
  EXPECT_EQ(dst->due_at, "2026-03-29T12:00:00+01:00");
  EXPECT_FALSE(dst->start_at);
}

TEST_F(RolloverTrash, TrashSettlesRestoresAndPurgesAfterThirtyDays) {
  Task t = create("t");
  ASSERT_TRUE(db().add_subtask(t.id, "item").ok());
  ASSERT_TRUE(db().toggle_focus(t.id).ok());
  clock_.advance(45s);
  ASSERT_TRUE(db().soft_delete_task(t.id).ok());
  Task trashed = reload(t);
  EXPECT_EQ(trashed.deleted_at, "2026-03-02T09:15:45+00:00");
  EXPECT_FALSE(trashed.is_focused || trashed.focus_started_at);
  EXPECT_EQ(trashed.actual_sec, 45);
  EXPECT_EQ(booked("2026-03-02"), 45);
  EXPECT_TRUE(db().list_tasks_filtered({})->empty());

  auto restored = db().restore_task(t.id);
  ASSERT_TRUE(restored.ok());
  EXPECT_FALSE(restored->deleted_at);
  // Restoring does not bring the timer back; it has to be started again.
  EXPECT_FALSE(restored->focus_started_at);
  EXPECT_EQ(db().restore_task("nope").error(), "task not found (nope): query returned no rows");
  EXPECT_EQ(db().soft_delete_task("nope").error(), "task not found (nope): query returned no rows");

  Task young = create("young");
  // t goes back to the trash at 09:15:45 and young follows 24 hours later, so one maintenance run
  // meets a task on each side of the limit.
  ASSERT_TRUE(db().soft_delete_task(t.id).ok());
  clock_.advance(24h);
  ASSERT_TRUE(db().soft_delete_task(young.id).ok());
  clock_.advance(24h * 29 + 1s);  // t: 30 days and a second; young: 29 days
  db().run_startup_maintenance();
  EXPECT_FALSE(db().get_task_by_id(t.id).ok());
  EXPECT_TRUE(db().get_task_by_id(young.id).ok());
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM subtasks"), 0);
  // Booked time outlives the purged task.
  EXPECT_EQ(booked("2026-03-02"), 45);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "backups"));
}

TEST_F(RolloverTrash, NotificationTargetPrefersFocusedAndExactTitles) {
  Task unfocused_exact = create("Fix login");
  Task focused_exact = create("fix login");
  Task login_form = create("Login form");
  Task focused_partial = create("Fix login page");
  ASSERT_TRUE(db().toggle_focus(focused_exact.id).ok());
  ASSERT_TRUE(db().toggle_focus(focused_partial.id).ok());
  // Two titles match exactly once case and outer spaces are ignored; the focused one wins.
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("  Fix Login ")), focused_exact.id);
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("LOGIN FORM")), login_form.id);
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("page")), focused_partial.id);
  // "login" is part of all four titles and equals none, so the one task still in focus is chosen.
  ASSERT_TRUE(db().stop_focus(focused_exact.id).ok());
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("login")), focused_partial.id);
  EXPECT_EQ(db().resolve_notify_target(std::nullopt, std::string("Nothing Here")).error(),
            "No pending task matching title 'Nothing Here'");
  Task chinese = create("写周报");
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("周报")), chinese.id);

  // No title: the focused task touched last; ties keep the listing order.
  clock_.advance(5s);
  // The later clock gives this task the newest updated_at; a blank title counts as no title.
  ASSERT_TRUE(db().toggle_focus(unfocused_exact.id).ok());
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::string("   ")), unfocused_exact.id);
  // Makes the two focused tasks equal in age, so the listing order decides.
  exec("UPDATE tasks SET updated_at = '2026-03-02T10:00:00+00:00' WHERE is_focused = 1");
  EXPECT_EQ(*db().resolve_notify_target(std::nullopt, std::nullopt), unfocused_exact.id);

  exec("UPDATE tasks SET status = 'completed' WHERE title = 'Fix login'");
  // An ID is trimmed and accepted even for a completed task, whereas a title is looked up among
  // pending ones.
  EXPECT_EQ(*db().resolve_notify_target(std::string(" " + unfocused_exact.id + " "), std::nullopt),
            unfocused_exact.id);
  EXPECT_EQ(db().resolve_notify_target(std::string("nope"), std::nullopt).error(),
            "task not found (nope): query returned no rows");
  // With no ID, title or focused task there is nothing to fall back on, so the call reports an
  // error.
  exec("UPDATE tasks SET is_focused = 0");
  EXPECT_EQ(db().resolve_notify_target(std::nullopt, std::nullopt).error(),
            "No focused task found; pass a task ID or --title");
}

}  // namespace
}  // namespace qm
