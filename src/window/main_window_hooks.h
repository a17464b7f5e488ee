#pragma once

#include "shell/app.h"

namespace qm::window {

// Attached once to the window "main": a user move is saved 220 ms after the last move event of
// a drag; focus loss and a close request save at once (a close hides the window, and the
// status-bar menu then offers to open it). Main thread; never vetoes an event.
void on_main_window_event(shell::App& app, const shell::WindowEvent& event);

// Saves the main window's geometry for the stored mode, on the main thread.
void save_main_window_geometry_now(shell::App& app);

// Whether a move's save is still to come (tests wait for none).
bool move_saves_pending(shell::App& app);

}  // namespace qm::window
