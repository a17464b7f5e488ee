/*
 * Checks what completing a task does to the store: its status, the booked focus time, the
 * checklist and the next occurrence of a recurring task. The tests move a controlled clock,
 * complete tasks directly or by ticking their last open item, and then look for a pending task of
 * the same title. States that the tests want in the row exactly as given are written with plain
 * SQL.
 */
#include "db_fixture.h"
#include "support/text.h"

namespace qm {
namespace {

using namespace std::chrono_literals;

class Completion : public testing::StoreTest {
 protected:
  Task make(const std::string& title, const std::string& date, std::optional<std::string> recurrence,
            std::optional<std::string> start = std::nullopt, std::optional<std::string> due = std::nullopt) {
    CreateTaskInput in;
    in.title = title;
    in.scheduled_date = date;
    in.recurrence = std::move(recurrence);
    in.start_at = std::move(start);
    in.due_at = std::move(due);
    auto t = db().create_task(in);
    EXPECT_TRUE(t.ok()) << t.error();
    return *t;
  }
  // A new occurrence carries the title of the task it follows, while the completed original drops
  // out through the status filter. This finds the occurrence only if a test gives unrelated tasks
  // different titles.
  std::vector<Task> pending_named(const std::string& title) {
    std::vector<Task> out;
    auto listed = db().list_tasks_filtered({.status = "pending"});
    EXPECT_TRUE(listed.ok());
    for (auto& t : *listed) {
      if (t.title == title) out.push_back(t);
    }
    return out;
  }
  // A failed ASSERT leaves only this helper, so the test that called it goes on.
  void exec(const std::string& sql) { ASSERT_TRUE(db().conn().exec(sql.c_str()).ok()) << sql; }
};

// Daily counts from the later of the scheduled day and today, then adds one day. Weekly adds seven
// days, from the 2nd to the 9th. Weekdays takes the next day from Monday to Friday, so Friday the
// 2nd, Saturday the 3rd and Sunday the 4th all lead to Monday the 5th.
TEST_F(Completion, NextOccurrenceDatesFollowTheRule) {
  struct Case {
    std::string rule, scheduled, today, next;
  };
  // 2025-05-02 is a Friday.
  const Case cases[] = {
      {"daily", "2025-05-01", "2025-05-03", "2025-05-04"},  // counted from today
      {"daily", "2025-05-10", "2025-05-03", "2025-05-11"},  // completed early
      {" Daily ", "2025-05-03", "2025-05-03", "2025-05-04"},
      {"weekdays", "2025-05-02", "2025-05-02", "2025-05-05"},
      {"weekdays", "2025-05-03", "2025-05-03", "2025-05-05"},
      {"weekdays", "2025-05-04", "2025-05-04", "2025-05-05"},
      {"weekdays", "2025-05-05", "2025-05-05", "2025-05-06"},
      {"weekly", "2025-05-02", "2025-05-02", "2025-05-09"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string title = "r" + std::to_string(n++);
    // Noon UTC falls on the same calendar day in any zone from UTC-12 up to, but not including,
    // UTC+12.
    clock_.set(*parse_rfc3339(c.today + "T12:00:00Z"));
    Task t = make(title, c.scheduled, std::nullopt);
    // The rule is written by SQL so that " Daily " keeps its spaces and capital in the row,
    // whatever `create_task` would make of it.
    exec("UPDATE tasks SET recurrence = '" + c.rule + "' WHERE title = '" + title + "'");
    auto done = db().toggle_complete(t.id);
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(done->status, "completed");
    auto next = pending_named(title);
    ASSERT_EQ(next.size(), 1u) << c.rule << " " << c.scheduled;
    EXPECT_EQ(next[0].scheduled_date, c.next) << c.rule << " " << c.scheduled;
    // The new occurrence stores the rule trimmed and in lower case, so " Daily " becomes "daily".
    EXPECT_EQ(next[0].recurrence, ascii_lower(std::string(trim_unicode(c.rule))));
  }
  Task monthly = make("monthly", "2025-05-02", std::nullopt);
  // A rule outside the known ones does not stop the completion, it only yields no next occurrence.
  exec("UPDATE tasks SET recurrence = 'monthly' WHERE title = 'monthly'");
  ASSERT_TRUE(db().toggle_complete(monthly.id).ok());
  EXPECT_TRUE(pending_named("monthly").empty());
}

TEST_F(Completion, OccurrenceKeepsLocalTimesAcrossDaylightSaving) {
  open_in("America/New_York");
  set_local_now("2026-03-07 10:00");
  // 09:00-11:00 local on Saturday; the clocks move forward that night.
  Task t = make("standup", "2026-03-07", "daily", "2026-03-07T14:00:00Z", "2026-03-07T16:00:00Z");
  auto sub1 = db().add_subtask(t.id, "one");
  auto sub2 = db().add_subtask(t.id, "two");
  // Ticking just one of the two items leaves the task pending, so the explicit completion below
  // does the work. It also gives the next occurrence a ticked item that it must reset.
  ASSERT_TRUE(db().toggle_subtask(sub2->id).ok());
  ASSERT_TRUE(db().toggle_focus(t.id).ok());
  clock_.advance(600s);
  auto done = db().toggle_complete(t.id);
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(done->actual_sec, 600);
  EXPECT_FALSE(done->is_focused);
  EXPECT_EQ(done->completed_at, format_rfc3339_utc(clock_.now()));
  // The 600 focused seconds are booked twice: on the task itself and on the local day.
  EXPECT_EQ(booked("2026-03-07"), 600);
  auto next = pending_named("standup");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].scheduled_date, "2026-03-08");
  // A plain 24 hours would give 14:00 UTC, which is 10:00 local after the change. The local hour
  // is kept and converted anew: 09:00 plus 4 hours is 13:00 UTC.
  EXPECT_EQ(next[0].start_at, "2026-03-08T13:00:00+00:00");  // 09:00 EDT
  EXPECT_EQ(next[0].due_at, "2026-03-08T15:00:00+00:00");    // 11:00 EDT
  ASSERT_EQ(next[0].subtasks.size(), 2u);
  EXPECT_FALSE(next[0].subtasks[0].completed || next[0].subtasks[1].completed);
  EXPECT_EQ(next[0].subtasks[1].sort_order, 1);
  // Checklist items are copied as new rows, so ticking one in the new occurrence cannot touch the
  // finished task.
  EXPECT_NE(next[0].subtasks[0].id, sub1->id);
  EXPECT_EQ(next[0].actual_sec, 0);

  // Reopen and complete again: still one occurrence, and the first stays.
  ASSERT_EQ(db().toggle_complete(t.id)->status, "pending");
  ASSERT_EQ(db().toggle_complete(t.id)->status, "completed");
  EXPECT_EQ(pending_named("standup").size(), 1u);
  // Without a status in the filter, an extra occurrence that is not pending would be counted as
  // well.
  auto all = *db().list_tasks_filtered({.date = "2026-03-08"});
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(Completion, OccurrenceWithoutStartKeepsTheDueDistance) {
  clock_.set(*parse_rfc3339("2025-05-05T12:00:00Z"));
  Task t = make("report", "2025-05-05", "weekly", std::nullopt, "2025-05-07T17:00:00Z");
  Task bad = make("bad due", "2025-05-05", "daily", std::nullopt, "tomorrow-ish");
  ASSERT_TRUE(db().toggle_complete(t.id).ok());
  ASSERT_TRUE(db().toggle_complete(bad.id).ok());
  // The due time lies two days after the scheduled day. The next occurrence is on the 12th, so it
  // is due on the 14th at the same hour.
  EXPECT_EQ(pending_named("report")[0].due_at, "2025-05-14T17:00:00+00:00");
  // A due text that cannot be parsed has no distance to carry over, so the new occurrence gets
  // none, while the completed task keeps its text.
  EXPECT_FALSE(pending_named("bad due")[0].due_at);
  EXPECT_EQ(db().get_task_by_id(bad.id)->due_at, "tomorrow-ish");
}

TEST_F(Completion, SetCompletedOnlyChangesWhatDiffers) {
  Task t = make("t", "2026-03-02", std::nullopt);
  // The clock must move first, or a needless write would leave the same `updated_at` and go
  // unnoticed.
  clock_.advance(5s);
  auto same = db().set_task_completed(t.id, false);
  EXPECT_EQ(same->updated_at, t.updated_at);
  auto done = db().set_task_completed(t.id, true);
  ASSERT_EQ(done->status, "completed");
  clock_.advance(5s);
  EXPECT_EQ(db().set_task_completed(t.id, true)->updated_at, done->updated_at);
  auto reopened = db().set_task_completed(t.id, false);
  EXPECT_EQ(reopened->status, "pending");
  EXPECT_FALSE(reopened->completed_at);

  // No WHERE is needed because this test has a single task, and without a rule its completion adds
  // no other.
  exec("UPDATE tasks SET status = 'abandoned', scheduled_date = '2026-02-01'");
  auto restored = db().set_task_completed(t.id, false);
  EXPECT_EQ(restored->status, "pending");
  EXPECT_EQ(restored->scheduled_date, "2026-02-01");
  exec("UPDATE tasks SET status = 'abandoned'");
  // An abandoned task toggles to completed, whereas setting it to not completed, as above, makes
  // it pending.
  EXPECT_EQ(db().toggle_complete(t.id)->status, "completed");
}

TEST_F(Completion, TickingTheChecklistCompletesAndReopensTheTask) {
  Task t = make("list", "2026-03-02", "daily");
  auto a = db().add_subtask(t.id, "a");
  auto b = db().add_subtask(t.id, "b");
  ASSERT_TRUE(db().toggle_subtask(a->id).ok());
  EXPECT_EQ(db().get_task_by_id(t.id)->status, "pending");
  auto last = db().toggle_subtask(b->id);
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_TRUE(last->completed);
  EXPECT_EQ(db().get_task_by_id(t.id)->status, "completed");
  EXPECT_EQ(pending_named("list").size(), 1u);  // the recurring task's next occurrence
  // Unticking one item is enough to reopen a task that is completed.
  ASSERT_TRUE(db().toggle_subtask(b->id).ok());
  auto reopened = db().get_task_by_id(t.id);
  EXPECT_EQ(reopened->status, "pending");
  EXPECT_FALSE(reopened->completed_at);

  // Abandoned stays abandoned; deleting the last open item leaves a pending task alone.
  Task other = make("other", "2026-03-02", std::nullopt);
  auto x = db().add_subtask(other.id, "x");
  auto y = db().add_subtask(other.id, "y");
  ASSERT_TRUE(db().toggle_subtask(x->id).ok());
  // The remaining item is ticked, yet the task stays pending: the rule acts on a tick, not on a
  // deletion.
  ASSERT_TRUE(db().delete_subtask(y->id).ok());
  EXPECT_EQ(db().get_task_by_id(other.id)->status, "pending");
  exec("UPDATE tasks SET status = 'abandoned' WHERE title = 'other'");
  auto z = db().add_subtask(other.id, "z");
  // Now every item is ticked, which would complete a pending task.
  ASSERT_TRUE(db().toggle_subtask(z->id).ok());
  EXPECT_EQ(db().get_task_by_id(other.id)->status, "abandoned");
}

TEST_F(Completion, TheChecklistRuleFollowsTheSetting) {
  Task t = make("list", "2026-03-02", std::nullopt);
  auto a = db().add_subtask(t.id, "a");
  store_raw_settings(settings_with(R"("autoCompleteOnSubtasksDone":false)"));
  ASSERT_TRUE(db().toggle_subtask(a->id).ok());
  EXPECT_EQ(db().get_task_by_id(t.id)->status, "pending");
  // Unticks the item so that the next toggle is again a tick that finishes the checklist.
  ASSERT_TRUE(db().toggle_subtask(a->id).ok());

  store_raw_settings("{\"broken\":");  // unreadable settings: the rule applies
  ASSERT_TRUE(db().toggle_subtask(a->id).ok());
  EXPECT_EQ(db().get_task_by_id(t.id)->status, "completed");
}

}  // namespace
}  // namespace qm
