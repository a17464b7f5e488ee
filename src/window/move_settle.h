#pragma once

#include "shell/app.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm::window {

// Runs an action on the main thread once a window's moves have paused for a while, so a drag
// is saved once at its end, not on every motion event. At most one waiting task per window,
// on the application's runtime; a shut-down while it waits drops the action.
class MoveSettle : public std::enable_shared_from_this<MoveSettle> {
 public:
  static constexpr std::chrono::milliseconds kPause{220};

  // Call on every move; `settled` runs on the main thread kPause after the last one.
  void moved(shell::App& app, std::function<void()> settled);
  // Whether a settle is waiting or running (tests wait for none).
  bool pending() const { return in_flight_.load() != 0; }

 private:
  void wait_for_pause(shell::App& app, const std::function<void()>& settled);

  std::atomic<std::uint64_t> moves_{0};
  std::atomic<std::int64_t> last_move_ns_{0};  // steady clock
  std::atomic<bool> waiting_{false};
  std::atomic<int> in_flight_{0};
};

}  // namespace qm::window
