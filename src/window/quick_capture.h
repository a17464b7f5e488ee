#pragma once

// The quick-capture window: a floating input box in the upper part of the screen that takes
// the keyboard when shown and hides again when it loses it.

#include "shell/app.h"

namespace qm::window {

inline constexpr const char* kQuickCaptureLabel = "quick-capture";

shell::WindowConfig quick_capture_window_config();

// Hides a visible window; otherwise creates it when missing, shows it collapsed, focuses it and
// announces "quick-capture-opened". One toggle runs at a time. Call off the main thread.
Status toggle_quick_capture_window(shell::App& app);

// Hides the window when it exists. Always succeeds.
Status hide_quick_capture_window(shell::App& app);

// The expanded or collapsed size; the position stays, so the window grows downwards.
Status set_quick_capture_expanded_window(shell::App& app, bool expanded);

}  // namespace qm::window
