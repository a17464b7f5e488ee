#pragma once

// The window, menu, shortcut and do-not-disturb states registered before the event loop starts.
// Each is a small value behind a mutex of its own, always taken after the database lock, never
// before it. Distinct types, because the shell's registry finds states by type.

#include "shell/ports/tray.h"
#include "window/window_states.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using window::CapsuleCollapsedState;
using window::CapsuleLayoutState;
using window::CapsulePreviewState;
using window::ClickThroughState;
using window::PassiveEdgePeekState;
using window::ReminderPopupState;
using window::SmallState;

// true while presentation do-not-disturb is on.
struct PresentationDndState : SmallState<bool> {
  PresentationDndState() : SmallState(false) {}
};
// The status-bar menu's items, for relabelling; empty until the tray is built.
struct TrayMenuState : SmallState<std::vector<shell::TrayItem>> {
  TrayMenuState() : SmallState({}) {}
};
struct RegisteredShortcuts {
  std::optional<std::string> quick_capture;
  std::optional<std::string> click_through;
  std::optional<std::string> toggle_mode;
};
// The three global shortcuts as registered.
struct ShortcutStateStore : SmallState<RegisteredShortcuts> {
  ShortcutStateStore() : SmallState({}) {}
};

// The screen-state monitor's stop flag: written once, at exit.
struct ScreenMonitorStopState {
  std::atomic<bool> stop{false};
};

}  // namespace qm
