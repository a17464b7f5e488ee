/*
 * Runs the main window's operations and wraps their results as page replies. Those that need the
 * database go through one helper, which holds the lock for the operation alone, so replies and
 * follow-up work such as the tray update happen after its release.
 */
#include "commands/window/main_window_bodies.h"

#include "commands/command_reply.h"
#include "window/capsule_layout.h"
#include "window/capsule_preview.h"
#include "window/tray_menu.h"
#include "window/window_modes.h"

namespace qm::commands {
namespace {

using shell::App;

// Runs one window operation under the database lock.
template <class F>
auto with_database(const Db& state, F&& f) -> decltype(f(std::declval<Database&>())) {
  // The guard lives until f has returned. When the lock cannot be taken, f never runs and the
  // lock's error is returned as f's own result type.
  auto db = state->lock();
  if (!db) return std::move(db).take_error();
  return f(**db);
}

}  // namespace

Result<json::Text> set_window_mode(App& app, const Db& state, const std::string& mode) {
  Result<std::string> applied =
      with_database(state, [&](Database& db) { return window::apply_window_mode(app, db, mode); });
  if (!applied) return std::move(applied).take_error();
  // The follow-up steps use the mode the window layer reports as applied, not the one requested.
  // Hiding the preview is best effort: its failure does not undo or fail the switch.
  if (*applied == "capsule") (void)window::hide_capsule_preview_window(app);
  window::sync_tray_menu_state(app, *applied, std::nullopt, std::nullopt);
  return reply_value(*applied);
}

Result<json::Text> reset_panel_size(App& app, const Db& state) {
  return reply_of(
      with_database(state, [&](Database& db) { return window::reset_panel_size_window(app, db); }));
}

Result<json::Text> set_click_through(App& app, bool enabled) {
  // Needs no database, so it runs without the lock; the reply is the state reported back.
  Result<bool> applied = window::set_click_through_mode(app, enabled);
  if (!applied) return std::move(applied).take_error();
  return reply_value(*applied);
}

// The page's width is accepted but left unnamed, because only the two extras reach the layout.
Result<json::Text> set_capsule_layout(App& app, const Db& state, std::optional<double>, double top_extra,
                                      double bottom_extra) {
  Result<std::string> direction = with_database(state, [&](Database& db) {
    return window::set_capsule_layout_window(app, db, top_extra, bottom_extra);
  });
  if (!direction) return std::move(direction).take_error();
  return reply_value(*direction);
}

Result<json::Text> set_capsule_collapsed(App& app, const Db& state, bool collapsed,
                                         std::optional<bool> passive_peek) {
  Result<bool> applied = with_database(state, [&](Database& db) {
    // An omitted passive_peek counts as false.
    return window::set_capsule_collapsed_window(app, db, collapsed, passive_peek.value_or(false));
  });
  if (!applied) return std::move(applied).take_error();
  return reply_value(*applied);
}

Result<json::Text> finish_capsule_drag(App& app, const Db& state) {
  return reply_of(
      with_database(state, [&](Database& db) { return window::finish_capsule_drag_window(app, db); }));
}

}  // namespace qm::commands
