#pragma once

// The states of the status-bar menu, the global shortcuts and presentation do-not-disturb: small
// values behind mutexes of their own, taken after the database lock and never before it.

#include "shell/ports/hotkeys.h"
#include "window/window_states.h"

#include <optional>
#include <string>

namespace qm::window {

// true while presentation do-not-disturb is on; every start begins with it off.
struct PresentationDndState : SmallState<bool> {
  PresentationDndState() : SmallState(false) {}
};

// The ids of the four menu items that are relabelled.
struct TrayMenuHandles {
  std::string primary;
  std::string quick_capture;
  std::string dnd;
  std::string quit;
};
// Empty until the status-bar menu is built.
struct TrayMenuState : SmallState<std::optional<TrayMenuHandles>> {
  TrayMenuState() : SmallState(std::nullopt) {}
};

// The shortcuts that are registered now; one whose registration failed is absent, with the
// registration's text saying why.
struct RegisteredShortcuts {
  std::optional<shell::Hotkey> quick_capture;
  std::optional<shell::Hotkey> click_through;
  std::optional<shell::Hotkey> toggle_mode;
  std::optional<std::string> quick_capture_refusal;
  std::optional<std::string> click_through_refusal;
  std::optional<std::string> toggle_mode_refusal;
  bool plugin_ready = false;  // the key grabs could be set up at start
  bool suspended = false;     // the grabs are let go while the settings screen records a shortcut
};
struct ShortcutStateStore : SmallState<RegisteredShortcuts> {
  ShortcutStateStore() : SmallState({}) {}
};

}  // namespace qm::window
