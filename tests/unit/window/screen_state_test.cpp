/*
 * Checks how locking the screen and suspending the machine stop and restart running focus timers.
 * The tracker is tested first on its own: it compares two samples of the clocks and the lock and
 * names an action, with the instant to pause at. The monitor is then run over a real store in a
 * temporary directory, mostly on the test's own thread with a scripted list of samples. That
 * script also moves the store's clock, so booked seconds and start times can be worked out from
 * the script. The last tests cover the events sent to the pages and the monitor running by itself.
 */
#include "window/screen_state.h"

#include "shell/headless/headless_platform.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

namespace qm::window {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

// 09:00 UTC on 10 March 2026. The expected start times below are this instant plus a sample's
// seconds, so 72 s reads 09:01:12.
const Instant kStart = Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}} + 9h;

// A sample `wall` seconds after the start, with the boot-time clock ahead of the monotonic
// one by `slept` (time spent suspended since the start).
ScreenSample at(double wall, bool locked, double slept = 0, double mono = -1) {
  ScreenSample s;
  s.wall = kStart + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(wall));
  // By default the wall clock runs on through a sleep while the monotonic one stands still:
  // at(602, true, 600) gives monotonic 2 s and boot 602 s. Passing `mono` separates the wall clock
  // from both, as a clock step does: at(3602, false, 100, 2) gives monotonic 2 s and boot 102 s.
  const double monotonic = mono < 0 ? wall - slept : mono;
  s.monotonic = milliseconds(static_cast<std::int64_t>(monotonic * 1000));
  s.boot = milliseconds(static_cast<std::int64_t>((monotonic + slept) * 1000));
  s.locked = locked;
  return s;
}

struct TrackerCase {
  const char* name;
  ScreenSample first;
  ScreenSample next;
  ScreenAction action;
  double at_seconds;  // the pause instant, seconds after the start
};

// Time slept is the growth of the boot clock less that of the monotonic one, and from 16 s on it
// counts as a gap. The pause instant is the new wall time less the time slept: 602 - 600 = 2, and
// for the clock step during sleep 3602 - 100 = 3502.
TEST(ScreenTracker, ActsByTheTable) {
  const TrackerCase cases[] = {
      {"locked stays locked", at(0, true), at(2, true), ScreenAction::None, 0},
      {"unlock resumes", at(0, true), at(2, false), ScreenAction::ResumeHeld, 0},
      {"lock pauses now", at(0, false), at(2, true), ScreenAction::PauseAndHold, 2},
      {"nothing changes", at(0, false), at(2, false), ScreenAction::None, 0},
      // The pause goes back by the time slept: the 2 s awake around the sleep are booked.
      {"lock found after sleep pauses as the sleep began", at(0, false), at(602, true, 600),
       ScreenAction::PauseAndHold, 2},
      {"sleep without lock leaves the gap out", at(0, false), at(602, false, 600),
       ScreenAction::PauseThenResume, 2},
      {"a look long before the sleep books the hour awake", at(0, false), at(4200, false, 600),
       ScreenAction::PauseThenResume, 3600},
      {"15.9 s asleep is no gap", at(0, false), at(17.9, false, 15.9), ScreenAction::None, 0},
      {"16.0 s asleep is a gap", at(0, false), at(18, false, 16), ScreenAction::PauseThenResume, 2},
      {"a locked screen after sleep stays locked", at(0, true), at(602, true, 600), ScreenAction::None, 0},
      {"the thread held up without sleep is no gap", at(0, false), at(40, false), ScreenAction::None, 0},
      // The wall clock stepped an hour ahead while nothing slept: not sleep.
      {"a clock step is not sleep", at(0, false), at(3602, false, 0, 2), ScreenAction::None, 0},
      // Stepped ahead during a sleep: the pause goes back by the time slept only.
      {"a clock step during sleep", at(0, false), at(3602, false, 100, 2), ScreenAction::PauseThenResume,
       3502},
  };
  for (const auto& c : cases) {
    ScreenTracker tracker(c.first);
    const ScreenStep step = tracker.next(c.next);
    EXPECT_EQ(step.action, c.action) << c.name;
    // The other actions carry no instant to check, which is why their rows hold 0.
    if (step.action == ScreenAction::PauseAndHold || step.action == ScreenAction::PauseThenResume) {
      EXPECT_EQ(step.at, at(c.at_seconds, false).wall) << c.name;
    }
    // The lock state follows the newest sample whatever the action was, since the next step is
    // judged against it.
    EXPECT_EQ(tracker.locked(), c.next.locked) << c.name;
  }
}

// One tracker goes through several steps here, so each action depends on the sample before it. A
// start behind the lock counts as locked already, and the first unlock still asks for a resume.
TEST(ScreenTracker, ALockedStartPausesNothingAndFollowsTheProbe) {
  ScreenTracker tracker(at(0, true));
  EXPECT_TRUE(tracker.locked());
  EXPECT_EQ(tracker.next(at(2, true)).action, ScreenAction::None);
  EXPECT_EQ(tracker.next(at(4, false)).action, ScreenAction::ResumeHeld);
  EXPECT_EQ(tracker.next(at(6, false)).action, ScreenAction::None);
  EXPECT_EQ(tracker.next(at(8, true)).action, ScreenAction::PauseAndHold);
}

// Plays a script of samples, keeping the store's clock on each sample's wall time; stops the
// monitor once the script is played.
class ScriptedTicks final : public ScreenTicks {
 public:
  ScriptedTicks(std::deque<ScreenSample> script, ManualClock& clock, std::atomic<bool>& stop)
      : script_(std::move(script)), clock_(clock), stop_(stop) {}
  // Taking a sample also sets the store's clock, so a pause or resume made for it is booked at the
  // scripted time. The script must not be empty here; wait() raises the stop flag after the last
  // sample to prevent that.
  ScreenSample sample() override {
    ScreenSample s = script_.front();
    script_.pop_front();
    clock_.set(s.wall);
    return s;
  }
  bool wait() override {
    if (script_.empty()) stop_ = true;
    return true;
  }

 private:
  std::deque<ScreenSample> script_;
  // Held by reference: the clock and the flag must outlive the ticks, and the flag must be the one
  // given to the monitor.
  ManualClock& clock_;
  std::atomic<bool>& stop_;
};

class ScreenMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is set before the store opens, so a timer started before the script runs begins at
    // kStart.
    clock_.set(kStart);
    Result<Database> db = Database::open(root_, clock_, find_time_zone("UTC"));
    ASSERT_TRUE(db.ok()) << db.error();
    db_ = make_db_state(std::move(db).value());
    h_ = shell::headless::make_headless_app();
  }
  void TearDown() override { db_.reset(); }

  // Toggling the focus of a new task starts its timer. The store's lock is let go on return,
  // before the monitor needs it.
  std::string running_task(const std::string& title) {
    auto db = db_->lock();
    CreateTaskInput input;
    input.title = title;
    input.scheduled_date = "2026-03-10";
    Result<Task> task = (*db)->create_task(input);
    EXPECT_TRUE(task.ok()) << task.error();
    EXPECT_TRUE((*db)->toggle_focus(task->id).ok());
    return task->id;
  }
  Task task(const std::string& id) {
    auto db = db_->lock();
    return *(*db)->get_task_by_id(id);
  }
  // Runs the monitor on the calling thread and returns when the script has been played, so the
  // store and the events can be checked without waiting.
  void play(std::deque<ScreenSample> script) {
    std::atomic<bool> stop{false};
    std::mutex gate;
    ScriptedTicks ticks(std::move(script), clock_, stop);
    run_screen_state_monitor(*h_.app, stop, gate, db_, ticks);
  }
  std::size_t task_events() const { return h_.platform->event_twin().named("tasks-updated").size(); }

  qm::testing::TempDir tmp_;
  // Declared after tmp_ because it is initialised from it; members are built in the order of
  // declaration.
  const fs::path root_ = tmp_.path();
  ManualClock clock_;
  std::shared_ptr<DbState> db_;
  shell::headless::HeadlessApp h_;
};

// The pause at 10 s books 10, the look at 70 s changes nothing, and the unlock at 72 s starts a
// new span. Pausing at 80 s adds 8, giving 18; a resume that kept the old start would book the
// first seconds again.
TEST_F(ScreenMonitor, ALockPausesTheRunningTimerAndTheUnlockResumesItBookingSecondsOnce) {
  const std::string id = running_task("write report");
  play({at(0, false), at(10, true), at(70, true), at(72, false)});
  EXPECT_EQ(task_events(), 2u);
  Task resumed = task(id);
  EXPECT_EQ(resumed.actual_sec, 10);  // the minute behind the lock screen is not counted
  ASSERT_TRUE(resumed.focus_started_at.has_value());
  EXPECT_EQ(*resumed.focus_started_at, "2026-03-10T09:01:12+00:00");

  clock_.set(at(80, false).wall);
  {
    auto db = db_->lock();
    (void)(*db)->pause_all_running_focus();
  }
  EXPECT_EQ(task(id).actual_sec, 18);
}

// The lock changes here as well, but with no timer paused or resumed the pages have no task change
// to hear of.
TEST_F(ScreenMonitor, LockAndUnlockWithoutATimerSendNoEvent) {
  play({at(0, false), at(2, true), at(4, false)});
  EXPECT_EQ(task_events(), 0u);
}

// The unlock resumes only what the lock paused and what is still held. Both tasks are paused at 5
// s, one is stopped at 30 s, and the unlock at 40 s restarts the other. The stopped task keeps its
// 5 s.
TEST_F(ScreenMonitor, ATimerStoppedBehindTheLockIsNotRestarted) {
  const std::string kept = running_task("kept");
  const std::string stopped = running_task("stopped");
  std::atomic<bool> stop{false};
  std::mutex gate;
  // Stop one task while the screen is locked, between two ticks.
  class StopBehindLock final : public ScreenTicks {
   public:
    StopBehindLock(ScriptedTicks& inner, std::function<void()> at_lock) : inner_(inner), at_lock_(at_lock) {}
    ScreenSample sample() override {
      ScreenSample s = inner_.sample();
      // The third sample is the one at 30 s, behind the lock. The callback takes the store's lock
      // itself, so the monitor must not be holding it while it samples.
      if (++n_ == 3) at_lock_();
      return s;
    }
    bool wait() override { return inner_.wait(); }

   private:
    ScriptedTicks& inner_;
    std::function<void()> at_lock_;
    int n_ = 0;
  };
  ScriptedTicks script({at(0, false), at(5, true), at(30, true), at(40, false)}, clock_, stop);
  StopBehindLock ticks(script, [&] {
    auto db = db_->lock();
    (void)(*db)->stop_focus(stopped);
  });
  run_screen_state_monitor(*h_.app, stop, gate, db_, ticks);
  EXPECT_TRUE(task(kept).focus_started_at.has_value());
  EXPECT_FALSE(task(stopped).focus_started_at.has_value());
  EXPECT_EQ(task(stopped).actual_sec, 5);
}

// Between the last two looks 602 s pass, 600 of them asleep, so the pause falls at 606 - 600 = 6 s
// and the timer restarts at 606 s. The pause and the resume together send one event.
TEST_F(ScreenMonitor, SleepWithoutALockLeavesTheSleepOutOfTheTimer) {
  const std::string id = running_task("deep work");
  // Looks at 0, 2 and 4 s, then ten minutes asleep and 2 s awake before the next look.
  play({at(0, false), at(2, false), at(4, false), at(606, false, 600)});
  EXPECT_EQ(task_events(), 1u);
  Task t = task(id);
  EXPECT_EQ(t.actual_sec, 6);
  ASSERT_TRUE(t.focus_started_at.has_value());
  EXPECT_EQ(*t.focus_started_at, "2026-03-10T09:10:06+00:00");
}

TEST_F(ScreenMonitor, APoisonedLockSkipsThePauseAndLeavesNothingToResume) {
  const std::string id = running_task("poisoned");
  try {
    // The exception leaves while the guard is held, which poisons the state for later users. The
    // monitor then cannot pause, and the unlock finds nothing to resume.
    auto guard = db_->lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  play({at(0, false), at(2, true), at(4, false)});
  EXPECT_EQ(task_events(), 0u);
}

// An event is sent when the lock differs from the sample before, with true for locked. A locked
// start is therefore not announced, though its unlock is, and a sleep without a lock sends nothing
// even though it interrupts timers.
TEST_F(ScreenMonitor, ThePagesHearEachChangeOfTheLockAndNothingElse) {
  struct Case {
    const char* name;
    std::deque<ScreenSample> script;
    std::vector<bool> heard;
  };
  const std::vector<Case> cases = {
      {"lock and unlock", {at(0, false), at(2, true), at(4, true), at(6, false)}, {true, false}},
      {"a locked start", {at(0, true), at(2, true), at(4, false)}, {false}},
      {"sleep without a lock", {at(0, false), at(2, false), at(606, false, 600)}, {}},
      {"twice",
       {at(0, false), at(2, true), at(4, false), at(6, true), at(8, false)},
       {true, false, true, false}},
  };
  for (const Case& c : cases) {
    // The cases share one event twin, so the events of the case before must go first.
    h_.platform->event_twin().clear();
    play(c.script);
    std::vector<bool> heard;
    for (const auto& e : h_.platform->event_twin().named(kScreenLockChanged))
      heard.push_back(e.payload.get<bool>());
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

// The monitor started as the application starts it looks once the probe tells of a change.
TEST_F(ScreenMonitor, TheStartedMonitorFollowsWhatTheProbeTells) {
  shell::headless::ScriptedScreenProbe& probe = h_.platform->screen_twin();
  const auto heard = [&] { return h_.platform->event_twin().named(kScreenLockChanged).size(); };
  const auto wait_until = [](const std::function<bool()>& done) {
    // Polls because the monitor now works on its own; it gives up after 20000 pauses of at least 1
    // ms, some 20 seconds.
    for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
  };
  ScreenMonitorStopState stop;
  spawn_screen_state_monitor(*h_.app, stop, db_);
  // The lock may be set only after the first look. Set earlier, it could be taken as a locked
  // start, which is not announced, and the next wait would fail.
  ASSERT_TRUE(wait_until([&] { return probe.looks() >= 1; })) << "the first look";
  probe.set(shell::ScreenState{.locked = true});
  ASSERT_TRUE(wait_until([&] { return heard() == 1; })) << "the lock heard";
  // Two changes follow each other, but a single event is expected, since the lock is released only
  // once; the display falling asleep is not announced.
  probe.set(shell::ScreenState{.display_asleep = true});
  probe.set(shell::ScreenState{});
  ASSERT_TRUE(wait_until([&] { return heard() == 2; })) << "the unlock heard";
  const auto events = h_.platform->event_twin().named(kScreenLockChanged);
  EXPECT_TRUE(events[0].payload.get<bool>());
  EXPECT_FALSE(events[1].payload.get<bool>());
}

// With the flag already raised the monitor returns without sending a task event.
TEST_F(ScreenMonitor, AStopSetBeforeStartRunsNoTick) {
  std::atomic<bool> stop{true};
  std::mutex gate;
  ScriptedTicks ticks({at(0, false)}, clock_, stop);
  run_screen_state_monitor(*h_.app, stop, gate, db_, ticks);
  EXPECT_EQ(task_events(), 0u);
}

}  // namespace
}  // namespace qm::window
