/*
 * Shows, hides and resizes one floating input window, which the window host knows by its label.
 * The toggle creates it on first use and attaches a focus-loss handler that calls back into the
 * hide function; later toggles reuse the window while it exists. Toggles share one mutex kept in
 * the application's state store. Hiding and resizing do not take that mutex and do nothing when
 * the window is missing.
 */
#include "window/quick_capture.h"

#include "db/db_state.h"
#include "window/floating_panel_window.h"
#include "window/geometry.h"
#include "window/on_demand_placement.h"
#include "window/panel_layer.h"

#include <memory>
#include <mutex>

namespace qm::window {
namespace {

// Serialises the toggles from the shortcut, the menu and the command.
struct QuickCaptureToggleGate {
  std::mutex mutex;
};

// Reads the gate back after registering it instead of returning the new object, so the caller
// locks the one the store holds.
std::shared_ptr<QuickCaptureToggleGate> toggle_gate(shell::App& app) {
  if (auto gate = app.states().get<QuickCaptureToggleGate>()) return gate;
  app.states().manage(std::make_shared<QuickCaptureToggleGate>());
  return app.states().get<QuickCaptureToggleGate>();
}

// A focus loss to a key grab (the shortcut itself) or to a menu leaves the focus with us: the
// toggle that follows decides.
void install_focus_handler(shell::App& app) {
  app.windows().on_window_event(kQuickCaptureLabel, [&app](const shell::WindowEvent& event) {
    if (event.kind == shell::WindowEventKind::Unfocused && !event.grab) (void)hide_quick_capture_window(app);
  });
}

// Over full-screen applications unless the settings say otherwise; unreadable settings count
// as the default.
bool show_over_fullscreen(shell::App& app) {
  // Each return gives up the database lock, so it is no longer held when the toggle goes on to
  // present the window.
  std::shared_ptr<DbState> db_state = app.states().get<DbState>();
  if (!db_state) return true;
  auto db = db_state->lock();
  if (!db) return true;
  Result<Settings> settings = (*db)->get_settings();
  return settings ? settings->capsule_show_over_fullscreen : true;
}

}  // namespace

shell::WindowConfig quick_capture_window_config() {
  return floating_panel_config(kQuickCaptureLabel, "Quillmere · 快速记录", kQuickCaptureWidth,
                               kQuickCaptureHeight, true);
}

Status toggle_quick_capture_window(shell::App& app) {
  std::shared_ptr<QuickCaptureToggleGate> gate = toggle_gate(app);
  // Covers the whole check, create and present sequence, so two triggers at once cannot both find
  // the window missing. The gate pointer is declared first and therefore outlives the lock.
  std::lock_guard one_at_a_time(gate->mutex);
  shell::WindowHost& windows = app.windows();
  const std::string label = kQuickCaptureLabel;
  if (!windows.exists(label)) {
    Status created = windows.create(quick_capture_window_config());
    if (!created) return err("create quick-capture window: " + created.error());
    // Attached once per creation: a hidden window still exists and skips this branch.
    install_focus_handler(app);
  }
  if (window_visible(app, label)) {
    (void)windows.present(label, shell::WindowPresence::hidden);
    return ok_status();
  }

  // Every showing sets the collapsed size again, so a window hidden while expanded comes back
  // small.
  const LogicalPoint at = quick_capture_position(primary_logical_bounds(windows, label));
  (void)frame_window(app, label, {kQuickCaptureWidth, kQuickCaptureHeight}, at);
  const bool over_fullscreen = show_over_fullscreen(app);
  (void)windows.present(label, shell::WindowPresence::shown);
  (void)windows.present(label, shell::WindowPresence::focused);
  apply_fullscreen_overlay_mode(app, label, over_fullscreen, false);
  (void)app.events().emit("quick-capture-opened", json::null_text());
  return ok_status();
}

Status hide_quick_capture_window(shell::App& app) {
  if (app.windows().exists(kQuickCaptureLabel))
    (void)app.windows().present(kQuickCaptureLabel, shell::WindowPresence::hidden);
  return ok_status();
}

Status set_quick_capture_expanded_window(shell::App& app, bool expanded) {
  if (app.windows().exists(kQuickCaptureLabel)) {
    const double height = expanded ? kQuickCaptureExpandedHeight : kQuickCaptureHeight;
    (void)app.windows().set_frame(kQuickCaptureLabel, {.size = shell::Size{kQuickCaptureWidth, height}});
  }
  return ok_status();
}

}  // namespace qm::window
