/*
 * Tests the life of a focus timer: start, pause, resume, stop, changes of state and the bulk
 * pauses for a locked screen or a quit. A focused task is running while focus_started_at holds its
 * start and paused while that is empty; pausing moves the elapsed seconds into actual_sec and the
 * day's booking. The tests move the manual clock between calls and compare these totals. Raw SQL
 * creates rows the store's own calls would refuse, such as a running timer in the trash.
 */
#include "db_fixture.h"

#include <functional>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;

// exec works on the store's own connection, and an UPDATE without WHERE changes every task, so
// that form suits tests with a single one. reload also finds tasks in the trash.
class Focus : public testing::StoreTest {
 protected:
  Task reload(const Task& t) { return *db().get_task_by_id(t.id); }
  void exec(const std::string& sql) { ASSERT_TRUE(db().conn().exec(sql.c_str()).ok()) << sql; }
};

TEST_F(Focus, AllowsFourFocusedTasksAndNotAFifth) {
  std::vector<Task> tasks;
  for (int i = 0; i < 5; ++i) tasks.push_back(create("t" + std::to_string(i)));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(db().toggle_focus(tasks[i].id).ok());
  ASSERT_TRUE(db().toggle_focus(tasks[0].id).ok());  // paused still counts
  auto fifth = db().toggle_focus(tasks[4].id);
  ASSERT_FALSE(fifth.ok());
  EXPECT_EQ(fifth.error(), "最多同时专注 4 项任务，请先移出或完成其中一项");
  // The last argument asks for focus along with the state, so the same limit applies here.
  auto by_state = db().set_focus_state(tasks[4].id, "waiting", std::nullopt, std::nullopt, true);
  ASSERT_FALSE(by_state.ok());
  EXPECT_EQ(by_state.error(), "最多同时专注 4 项任务，请先移出或完成其中一项");
  EXPECT_FALSE(reload(tasks[4]).is_focused);

  ASSERT_TRUE(db().soft_delete_task(tasks[1].id).ok());
  auto now_fits = db().toggle_focus(tasks[4].id);
  ASSERT_TRUE(now_fits.ok()) << now_fits.error();
  EXPECT_TRUE(now_fits->is_focused);
}

TEST_F(Focus, ToggleMovesThroughStartPauseResume) {
  Task t = create("t");
  // Planted so that the start has a state to replace and a message to clear.
  exec("UPDATE tasks SET focus_state = 'waiting', attention_message = 'm'");
  auto started = db().toggle_focus(t.id);
  ASSERT_TRUE(started.ok());
  EXPECT_TRUE(started->is_focused);
  EXPECT_EQ(started->focus_started_at, "2026-03-02T09:15:00+00:00");
  EXPECT_EQ(started->focus_state, "focusing");
  EXPECT_FALSE(started->attention_message);
  clock_.advance(90s);
  auto paused = db().toggle_focus(t.id);
  ASSERT_TRUE(paused.ok());
  EXPECT_TRUE(paused->is_focused);
  EXPECT_FALSE(paused->focus_started_at);
  EXPECT_EQ(paused->actual_sec, 90);
  EXPECT_EQ(booked("2026-03-02"), 90);
  clock_.advance(10s);
  auto resumed = db().toggle_focus(t.id);
  ASSERT_TRUE(resumed.ok());
  // 90 seconds run and 10 paused put the new start at 09:16:40. The pause is not counted: the stop
  // below gives 90 + 5 = 95.
  EXPECT_EQ(resumed->focus_started_at, "2026-03-02T09:16:40+00:00");
  clock_.advance(5s);
  auto stopped = db().stop_focus(t.id);
  ASSERT_TRUE(stopped.ok());
  EXPECT_FALSE(stopped->is_focused);
  EXPECT_EQ(stopped->actual_sec, 95);

  exec("UPDATE tasks SET status = 'completed'");
  auto refused = db().toggle_focus(t.id);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "仅待办任务可进入专注");
  // Stopping is accepted even where toggling is refused, and even though the timer is already
  // stopped here.
  EXPECT_TRUE(db().stop_focus(t.id).ok());
  auto missing = db().toggle_focus("nope");
  EXPECT_EQ(missing.error(), "task not found (nope): query returned no rows");
}

TEST_F(Focus, SetFocusStateWordsMessagesAndSources) {
  Task t = create("t");
  struct Case {
    std::string word, stored;
  };
  // Words are trimmed, matched without regard to case and mapped to one of three stored states.
  for (const auto& c :
       {Case{" Alert ", "needs_attention"}, Case{"WAIT", "waiting"}, Case{"active", "focusing"},
        Case{"pending_external", "waiting"}, Case{"ready", "needs_attention"}}) {
    auto r = db().set_focus_state(t.id, c.word, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->focus_state, c.stored) << c.word;
  }
  // The unknown ID shows that the word is checked before the task is looked up; the error quotes
  // it trimmed and lowercased.
  auto bad = db().set_focus_state("nope", " Idle ", std::nullopt, std::nullopt, false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Invalid focusState 'idle'. Expected focusing, waiting, or needs_attention");

  auto message =
      db().set_focus_state(t.id, "waiting", std::string("  build is running  "), std::nullopt, false);
  EXPECT_EQ(message->attention_message, "build is running");
  EXPECT_FALSE(message->is_focused);  // no auto focus: stays idle
  auto blank = db().set_focus_state(t.id, "waiting", std::string("   "), std::nullopt, false);
  EXPECT_FALSE(blank->attention_message);

  SourceWindowMeta first{"Terminal", "org.term", "build — zsh", 42, "/src"};
  ASSERT_TRUE(db().set_focus_state(t.id, "needs_attention", std::nullopt, first, true).ok());
  // Blank and missing fields keep the stored value, so only the title changes, trimmed to vim.
  SourceWindowMeta second{"  ", std::nullopt, " vim ", std::nullopt, std::nullopt};
  auto merged = db().set_focus_state(t.id, "needs_attention", std::nullopt, second, false);
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(merged->source_app, "Terminal");
  EXPECT_EQ(merged->source_window_title, "vim");
  EXPECT_EQ(merged->source_pid, 42);
  EXPECT_TRUE(merged->is_focused);  // auto focus made it focused and paused
  EXPECT_FALSE(merged->focus_started_at);

  // "focusing" on a paused timer restarts it now; on a running one it keeps the start.
  auto running = db().set_focus_state(t.id, "focusing", std::nullopt, std::nullopt, false);
  EXPECT_EQ(running->focus_started_at, "2026-03-02T09:15:00+00:00");
  clock_.advance(30s);
  auto again = db().set_focus_state(t.id, "focus", std::nullopt, std::nullopt, false);
  EXPECT_EQ(again->focus_started_at, "2026-03-02T09:15:00+00:00");
  EXPECT_EQ(again->actual_sec, 0);
  // Leaving focusing settles the timer: the 30 seconds since 09:15 go to actual_sec, which the
  // repeated focusing call had left at 0.
  auto settled = db().set_focus_state(t.id, "waiting", std::nullopt, std::nullopt, false);
  EXPECT_EQ(settled->actual_sec, 30);
  EXPECT_FALSE(settled->focus_started_at);

  exec("UPDATE tasks SET status = 'abandoned'");
  EXPECT_EQ(db().set_focus_state(t.id, "waiting", std::nullopt, std::nullopt, false).error(),
            "仅待办任务可更新专注状态");
}

TEST_F(Focus, ScreenLockPausesAndUnlockResumes) {
  Task a = create("a");
  Task b = create("b");
  Task c = create("c");
  ASSERT_TRUE(db().toggle_focus(a.id).ok());
  ASSERT_TRUE(db().toggle_focus(b.id).ok());
  clock_.advance(600s);
  ASSERT_TRUE(db().toggle_focus(c.id).ok());  // starts after the lock instant below
  // The lock is dated 09:20 though the clock reads 09:25, so a gets 300 seconds, not 600. c began
  // at 09:25; its interval would be negative and counts as 0, yet it is paused and listed too.
  auto paused = db().pause_running_focus_at(clock_.now() - 300s);
  ASSERT_TRUE(paused.ok()) << paused.error();
  EXPECT_EQ(paused->size(), 3u);
  EXPECT_EQ(reload(a).actual_sec, 300);
  EXPECT_EQ(reload(c).actual_sec, 0);  // lock before its start adds nothing
  EXPECT_EQ(reload(a).updated_at, "2026-03-02T09:20:00+00:00");

  ASSERT_TRUE(db().stop_focus(b.id).ok());
  clock_.advance(60s);
  // b has lost its focus and "gone" names no task; both are skipped without an error. The others
  // restart at 09:26, so the locked time is not counted.
  auto resumed = db().resume_focus_after_screen_unlock({a.id, b.id, "gone", c.id});
  ASSERT_TRUE(resumed.ok());
  EXPECT_EQ(*resumed, (std::vector<std::string>{a.id, c.id}));
  EXPECT_EQ(reload(a).focus_started_at, "2026-03-02T09:26:00+00:00");
  EXPECT_TRUE(db().resume_focus_after_screen_unlock({})->empty());
}

TEST_F(Focus, QuitPausesEveryRunningTimerTrashedOnesIncluded) {
  Task done = create("done");
  Task trashed = create("trashed");
  Task bad = create("bad start");
  ASSERT_TRUE(db().toggle_focus(done.id).ok());
  exec("UPDATE tasks SET status = 'completed' WHERE title = 'done'");
  ASSERT_TRUE(db().soft_delete_task(trashed.id).ok());
  // As an earlier version left it: running in the trash.
  exec(
      "UPDATE tasks SET is_focused = 1, focus_started_at = '2026-03-02T09:15:00+00:00' WHERE title = "
      "'trashed'");
  ASSERT_TRUE(db().toggle_focus(bad.id).ok());
  // A start that cannot be read adds no time and does not block the other timers; the task stays
  // focused with 0 seconds.
  exec("UPDATE tasks SET focus_started_at = 'garbage' WHERE title = 'bad start'");
  clock_.advance(120s);
  auto count = db().pause_all_running_focus();
  ASSERT_TRUE(count.ok()) << count.error();
  EXPECT_EQ(*count, 3u);
  EXPECT_EQ(reload(done).actual_sec, 120);
  EXPECT_EQ(reload(trashed).actual_sec, 120);
  EXPECT_FALSE(reload(trashed).focus_started_at);
  EXPECT_EQ(reload(bad).actual_sec, 0);
  EXPECT_TRUE(reload(bad).is_focused);
  EXPECT_EQ(booked("2026-03-02"), 240);
}

TEST_F(Focus, NoPathStartsATimerInTheTrash) {
  const std::string toggle_refusal = "仅待办任务可进入专注";
  const std::string state_refusal = "仅待办任务可更新专注状态";
  auto refusal = [](const Result<Task>& r) { return r.ok() ? std::string() : r.error(); };
  struct Path {
    const char* name;
    bool paused_before;  // focused with its timer paused, as an earlier version could leave it
    std::function<std::string(const Task&)> start;  // the refusal, or ""
    std::string refused;
  };
  // The unlock path expects an empty string, because it skips the task and succeeds with an empty
  // list instead of returning an error.
  const std::vector<Path> paths = {
      {"toggle an idle task", false, [&](const Task& t) { return refusal(db().toggle_focus(t.id)); },
       toggle_refusal},
      {"toggle a paused task", true, [&](const Task& t) { return refusal(db().toggle_focus(t.id)); },
       toggle_refusal},
      {"focusing with auto focus", false,
       [&](const Task& t) {
         return refusal(db().set_focus_state(t.id, "focusing", std::nullopt, std::nullopt, true));
       },
       state_refusal},
      {"focusing a paused task", true,
       [&](const Task& t) {
         return refusal(db().set_focus_state(t.id, "focusing", std::nullopt, std::nullopt, false));
       },
       state_refusal},
      {"unlocking the screen", true,
       [&](const Task& t) {
         auto resumed = db().resume_focus_after_screen_unlock({t.id});
         return resumed && resumed->empty() ? std::string() : std::string("resumed");
       },
       ""},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    Task t = create(path.name);
    ASSERT_TRUE(db().soft_delete_task(t.id).ok());
    // Also marks tasks trashed in earlier rounds; their start stays empty, so the final count is
    // still 0.
    if (path.paused_before) exec("UPDATE tasks SET is_focused = 1 WHERE deleted_at IS NOT NULL");
    EXPECT_EQ(path.start(reload(t)), path.refused);
    EXPECT_FALSE(reload(t).focus_started_at);
  }
  // An hour passes so that a timer started by mistake would show up as booked time.
  clock_.advance(3600s);
  EXPECT_EQ(*db().pause_all_running_focus(), 0u);
  EXPECT_EQ(booked("2026-03-02"), 0);
}

TEST_F(Focus, AFailedStopUndoesItsBookings) {
  Task t = create("t");
  ASSERT_TRUE(db().toggle_focus(t.id).ok());
  clock_.advance(100s);
  // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so the
  // store must roll back the rest itself.
  exec(
      "CREATE TRIGGER refuse_stop BEFORE UPDATE OF is_focused ON tasks WHEN NEW.is_focused = 0 "
      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  auto stopped = db().stop_focus(t.id);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), "stop focus: disk says no");
  EXPECT_EQ(booked("2026-03-02"), 0);
  exec("DROP TRIGGER refuse_stop");
  // The clock has not moved, so a leftover booking would make the day's total 200 here.
  auto retried = db().stop_focus(t.id);
  ASSERT_TRUE(retried.ok());
  EXPECT_EQ(retried->actual_sec, 100);
  EXPECT_EQ(booked("2026-03-02"), 100);
  EXPECT_FALSE(db().conn().in_transaction());
}

}  // namespace
}  // namespace qm
