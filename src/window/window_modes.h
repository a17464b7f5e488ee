#pragma once

#include "db/database.h"
#include "shell/app.h"
#include "window/geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::window {

inline constexpr const char* kMainWindowNotFound = "main window not found";

// What the geometry save reads of the main window, taken before the database lock whenever
// the caller is not on the main thread (the reads wait for the main thread there).
struct WindowGeometrySnapshot {
  std::string mode;
  bool collapsed_capsule = false;  // nothing is saved then
  double top_extra = 0;
  std::optional<std::int32_t> x;  // the window's top-left, plus the top extra, logical
  std::optional<std::int32_t> y;
  std::optional<std::uint32_t> width;  // kept only at 420 x 520 or more, then clamped
  std::optional<std::uint32_t> height;
  std::optional<LogicalBounds> bounds;  // capsule mode with a position
};

// Switches the window "main" to "capsule" (exactly that text) or "panel" (anything else),
// saving the old mode's geometry first, and shows it. The caller holds the database lock.
Result<std::string> apply_window_mode(shell::App& app, Database& db, const std::string& mode);
// Shows the window "main" as a panel of the default settings, storing nothing: for a start whose
// settings cannot be read, so that the page can say so and offer the defaults back.
Status show_main_window_with_defaults(shell::App& app);

WindowGeometrySnapshot measure_window_geometry(shell::App& app, const std::string& mode);
// Stores a snapshot in the settings; failures are swallowed. Under the database lock.
void store_window_geometry(shell::App& app, Database& db, const WindowGeometrySnapshot& snapshot);
// Both steps, for callers on the main thread.
void save_current_window_geometry(shell::App& app, Database& db, const std::string& mode);

// Forgets the saved panel size and, in panel mode, gives the window its default size.
Result<Settings> reset_panel_size_window(shell::App& app, Database& db);

Result<bool> set_click_through_mode(shell::App& app, bool enabled);

// While peeking the window takes neither the keyboard nor the mouse.
void apply_passive_peek_window_mode(shell::App& app, bool peek);

// How far the capsule window's top lies above the pill's own place: the room it holds above the
// pill and any lift for room below it.
double capsule_window_above_pill(shell::App& app);

// Announces a saved settings record; a failed emit is ignored.
void announce_settings(shell::App& app, const Settings& stored);

}  // namespace qm::window
