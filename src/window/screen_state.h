#pragma once

// Pauses the running focus timers while the screen is locked or the display asleep, and leaves
// out the time the computer slept, resuming exactly the timers it paused.

#include "db/database.h"
#include "db/db_state.h"
#include "shell/app.h"
#include "support/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm::window {

// Told to the pages with the new state (true: locked), so they stop drawing behind the lock.
inline constexpr const char* kScreenLockChanged = "screen-lock-changed";

// One look at the screen. Sleep is the growth of the boot-time clock beyond the monotonic
// clock (only the former counts suspended time), so a step of the wall clock is never sleep.
struct ScreenSample {
  Instant wall;
  std::chrono::milliseconds boot{0};
  std::chrono::milliseconds monotonic{0};
  bool locked = false;  // locked, another session on the console, or the display asleep
};

// Whole seconds of suspend from which a tick counts as a gap.
inline constexpr std::int64_t kSleepGapSeconds = 16;

enum class ScreenAction {
  None,
  PauseAndHold,     // pause as of `at` and remember the paused ids
  ResumeHeld,       // restart the held ids
  PauseThenResume,  // pause as of `at`, then restart the same ids at once
};

struct ScreenStep {
  ScreenAction action = ScreenAction::None;
  Instant at;  // the settlement instant of a pause
};

// The monitor's state machine, free of threads and stores.
class ScreenTracker {
 public:
  explicit ScreenTracker(const ScreenSample& first);
  // Decides what the sample asks for and takes it as the last tick.
  ScreenStep next(const ScreenSample& sample);
  bool locked() const { return locked_; }
  std::vector<std::string>& held() { return held_; }

 private:
  ScreenSample last_;
  bool locked_;
  std::vector<std::string> held_;
};

// Where the monitor's samples and waits come from; the real one reads the clocks and the
// platform's screen probe and pauses on the application's runtime until the probe tells.
class ScreenTicks {
 public:
  virtual ~ScreenTicks() = default;
  virtual ScreenSample sample() = 0;
  // Until there is something to look at (the first time: until the state is known). False
  // when the monitor is to end (the application shuts down).
  virtual bool wait() = 0;
};

// The screen-state monitor's stop flag: written once, at exit. The monitor holds the gate for
// each tick, so the application is never torn down under a tick that uses it.
struct ScreenMonitorStopState {
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::mutex> tick_gate = std::make_shared<std::mutex>();
  void request_stop() { stop->store(true); }
  bool stopped() const { return stop != nullptr && stop->load(); }
  ~ScreenMonitorStopState() {
    std::lock_guard gate(*tick_gate);
    request_stop();
  }
};

// The monitor's body: runs until `stop` is set (read before and right after each wait) or a
// wait says to end; each tick holds `tick_gate`.
void run_screen_state_monitor(shell::App& app, const std::atomic<bool>& stop, std::mutex& tick_gate,
                              const std::shared_ptr<DbState>& db, ScreenTicks& ticks);

// Starts the monitor on the runtime, looking whenever the platform tells of a change, and
// returns at once; the runtime joins it before the application goes.
void spawn_screen_state_monitor(shell::App& app, const ScreenMonitorStopState& stop,
                                std::shared_ptr<DbState> db);

}  // namespace qm::window
