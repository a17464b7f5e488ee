#pragma once

// The status-bar icon and its menu: open, expand or collapse the main window, quick capture,
// presentation do-not-disturb and quit.

#include "db/settings.h"
#include "shell/app.h"

#include <optional>
#include <string>

namespace qm::window {

// Builds the icon and menu once, labelled from the given settings; "build tray: {}" when the
// status-bar item cannot be made.
Status setup_tray(shell::App& app, const Settings& settings);

// Relabels the menu; an absent argument comes from the stored settings or state. Takes the
// database lock itself, so never call it while holding it. Never fails.
void sync_tray_menu_state(shell::App& app, std::optional<std::string> mode, std::optional<bool> dnd,
                          std::optional<std::string> quick_capture_shortcut);

// A click on a menu item, on the main thread.
void on_tray_menu_event(shell::App& app, const std::string& item_id);

// Runs the quick-capture toggle on the runtime's blocking pool and returns at once.
void toggle_quick_capture_later(shell::App& app);

}  // namespace qm::window
