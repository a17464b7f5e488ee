#pragma once

// The window, menu, shortcut and do-not-disturb states registered before the event loop starts.
// Each is a small value behind a mutex of its own, always taken after the database lock, never
// before it. Distinct types, because the shell's registry finds states by type.

#include "window/desktop_states.h"
#include "window/window_states.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qm {

using window::CapsuleCollapsedState;
using window::CapsuleLayoutState;
using window::CapsulePreviewState;
using window::ClickThroughState;
using window::PassiveEdgePeekState;
using window::ReminderPopupState;
using window::SmallState;

using window::PresentationDndState;
using window::RegisteredShortcuts;
using window::ShortcutStateStore;
using window::TrayMenuState;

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

}  // namespace qm
