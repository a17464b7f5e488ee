/*
 * Turns screen locks and system sleep into pauses and resumes of focus timers. A ticks object
 * supplies waits and samples, the tracker compares each sample with the previous one and names an
 * action, and the monitor loop carries it out on the database. Timers paused by a lock are
 * remembered in the tracker until the unlock. The loop waits without the gate, then takes it and
 * reads the stop flag again before touching the application.
 */
#include "window/screen_state.h"

#include "db/change_events.h"
#include "support/json_generic.h"

#include <optional>
#include <time.h>
#include <utility>

namespace qm::window {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

// If the boot clock grew by 600 s and the monotonic clock by 5 s, the machine slept 595 s.
milliseconds time_slept(const ScreenSample& from, const ScreenSample& to) {
  return (to.boot - from.boot) - (to.monotonic - from.monotonic);
}

void pause_and_hold(shell::App& app, DbState& db, Instant at, std::vector<std::string>& held) {
  auto guard = db.lock();
  if (!guard) return;
  Result<std::vector<std::string>> paused = (*guard)->pause_running_focus_at(at);
  if (!paused || paused->empty()) return;
  // Replaced only when something was paused, so the list names just the timers this lock stopped
  // and not those the user had paused before.
  held = std::move(paused).value();
  (void)app.events().emit(kTasksUpdated, json::null_text());
}

void resume_held(shell::App& app, DbState& db, std::vector<std::string>& held) {
  // Emptied before the database is tried, so the same ids are not resumed a second time by a later
  // unlock.
  const std::vector<std::string> ids = std::exchange(held, {});
  if (ids.empty()) return;
  auto guard = db.lock();
  if (!guard) return;
  Result<std::vector<std::string>> resumed = (*guard)->resume_focus_after_screen_unlock(ids);
  if (resumed && !resumed->empty()) (void)app.events().emit(kTasksUpdated, json::null_text());
}

void pause_then_resume(shell::App& app, DbState& db, Instant at) {
  // One lock spans both calls, so no other holder can change the timers between the pause and the
  // resume.
  auto guard = db.lock();
  if (!guard) return;
  Result<std::vector<std::string>> paused = (*guard)->pause_running_focus_at(at);
  if (!paused || paused->empty()) return;
  (void)(*guard)->resume_focus_after_screen_unlock(*paused);
  (void)app.events().emit(kTasksUpdated, json::null_text());
}

std::chrono::milliseconds read_clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return duration_cast<milliseconds>(seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

// Looks at the screen when the platform says it may have changed (a lock, an unlock, the
// display's power, a wake from sleep) and sleeps otherwise.
class SystemScreenTicks final : public ScreenTicks {
 public:
  SystemScreenTicks(shell::ScreenProbe& probe, shell::AsyncRuntime& runtime)
      : probe_(probe), runtime_(runtime) {
    // The flag is set before the wake, so the woken wait finds it true. The callback captures this
    // object, so the destructor has to replace it with an empty one.
    probe_.watch([this] {
      told_ = true;
      runtime_.wake_pauses();
    });
  }
  ~SystemScreenTicks() override { probe_.watch({}); }
  SystemScreenTicks(const SystemScreenTicks&) = delete;
  SystemScreenTicks& operator=(const SystemScreenTicks&) = delete;

  ScreenSample sample() override {
    ScreenSample s;
    s.wall = system_clock().now();
    s.boot = read_clock(CLOCK_BOOTTIME);
    s.monotonic = read_clock(CLOCK_MONOTONIC);
    // A failed probe counts as unlocked.
    Result<shell::ScreenState> state = probe_.probe();
    s.locked = state && (state->locked || state->display_asleep);
    return s;
  }
  bool wait() override {
    // Reading the flag also clears it. Several notices before a look merge into one, and a notice
    // that arrives during a tick makes the next wait return at once.
    return runtime_.pause_until([this] { return told_.exchange(false); });
  }

 private:
  shell::ScreenProbe& probe_;
  shell::AsyncRuntime& runtime_;
  std::atomic<bool> told_{false};
};

}  // namespace

ScreenTracker::ScreenTracker(const ScreenSample& first) : last_(first), locked_(first.locked) {}

ScreenStep ScreenTracker::next(const ScreenSample& sample) {
  ScreenStep step;
  const milliseconds slept = time_slept(last_, sample);
  // Fractions are cut off: 15,999 ms counts as 15 s and is no gap, 16,000 ms is one.
  const bool gap = duration_cast<seconds>(slept).count() >= kSleepGapSeconds;
  // After a sleep the pause goes back by the time slept, on today's wall clock: what was awake
  // since the last look is booked, however long ago that look was.
  const Instant after_sleep = sample.wall - slept;
  // While locked, the sleep gap is ignored, because the timers were already paused when the lock
  // was seen.
  if (locked_) {
    if (!sample.locked) step.action = ScreenAction::ResumeHeld;
  } else if (sample.locked) {
    step.action = ScreenAction::PauseAndHold;
    step.at = gap ? after_sleep : sample.wall;
  } else if (gap) {
    step.action = ScreenAction::PauseThenResume;
    step.at = after_sleep;
  }
  // Taken over whatever the action was, so sleeps below the threshold do not add up across ticks.
  locked_ = sample.locked;
  last_ = sample;
  return step;
}

void run_screen_state_monitor(shell::App& app, const std::atomic<bool>& stop, std::mutex& tick_gate,
                              const std::shared_ptr<DbState>& db, ScreenTicks& ticks) {
  std::optional<ScreenTracker> tracker;
  // The first look waits for the platform to know the screen's state.
  if (!ticks.wait()) return;
  {
    std::lock_guard gate(tick_gate);
    if (stop.load()) return;
    // The first sample only sets the starting point and triggers no action. If it is locked, the
    // later unlock finds an empty held list and resumes nothing.
    tracker.emplace(ticks.sample());
  }
  while (!stop.load()) {
    if (!ticks.wait()) return;
    std::lock_guard gate(tick_gate);
    // Stop may have been set while this thread waited for the gate.
    if (stop.load()) return;
    const bool was_locked = tracker->locked();
    const ScreenStep step = tracker->next(ticks.sample());
    if (tracker->locked() != was_locked)
      (void)app.events().emit(kScreenLockChanged, json::generic_text(tracker->locked()));
    switch (step.action) {
      case ScreenAction::None:
        break;
      case ScreenAction::PauseAndHold:
        pause_and_hold(app, *db, step.at, tracker->held());
        break;
      case ScreenAction::ResumeHeld:
        resume_held(app, *db, tracker->held());
        break;
      case ScreenAction::PauseThenResume:
        pause_then_resume(app, *db, step.at);
        break;
    }
  }
}

void spawn_screen_state_monitor(shell::App& app, const ScreenMonitorStopState& stop,
                                std::shared_ptr<DbState> db) {
  (void)app.runtime().start_long_task([&app, flag = stop.stop, gate = stop.tick_gate, db = std::move(db)] {
    try {
      std::unique_lock first(*gate);
      if (flag->load()) return;
      SystemScreenTicks ticks(app.screen_probe(), app.runtime());
      // Released here because the monitor locks the same mutex for each tick, and a std::mutex
      // must not be locked twice by one thread.
      first.unlock();
      run_screen_state_monitor(app, *flag, *gate, db, ticks);
    } catch (...) {
      // A holder that threw has poisoned the lock; the monitor ends.
    }
  });
}

}  // namespace qm::window
