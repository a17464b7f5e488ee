#pragma once

#include "shell/app.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm::window {

// Runs an action on the main thread once a window's moves have paused for a while, so a drag
// is saved once at its end, not on every motion event. At most one waiting task per window.
class PopupMoveSettle : public std::enable_shared_from_this<PopupMoveSettle> {
 public:
  static constexpr std::chrono::milliseconds kPause{220};

  // Call on every move; `settled` runs on the main thread after the pause.
  void moved(shell::App& app, std::function<void()> settled);

 private:
  std::atomic<std::uint64_t> moves_{0};
  std::atomic<bool> waiting_{false};
};

}  // namespace qm::window
