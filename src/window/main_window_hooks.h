#pragma once

#include "shell/app.h"

#include <cstdint>

namespace qm::window {

// Attached once to the window "main": a user move is saved 220 ms after the last move event of
// a drag; focus loss and a close request save at once. Main thread; never vetoes an event.
void on_main_window_event(shell::App& app, const shell::WindowEvent& event);

// The body of one user move's thread: after 220 ms, saves unless a newer move came.
void save_geometry_after_move(shell::App& app, std::uint64_t epoch);

// Saves the main window's geometry for the stored mode, on the main thread.
void save_main_window_geometry_now(shell::App& app);

// How many move-save threads are still running (tests wait for none).
std::uint64_t move_saves_in_flight();

}  // namespace qm::window
