#pragma once

// Presentation do-not-disturb: every window leaves the screen until the user ends it; the pages
// stay silent meanwhile.

#include "shell/app.h"

namespace qm::window {

inline constexpr const char* kPresentationDndChanged = "presentation-dnd-changed";

// Stores the flag, hides every window (on) or shows the main window without focusing it (off),
// tells the pages and relabels the menu. Never fails.
void set_presentation_dnd(shell::App& app, bool enabled);

// Hides the reminder popup, quick capture and the capsule preview, then the main window.
void hide_windows_for_dnd(shell::App& app);

// Sends the new flag to every window; a failed emit is ignored.
void announce_presentation_dnd(shell::App& app, bool enabled);

}  // namespace qm::window
