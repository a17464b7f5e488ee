/*
 * Places and shows one popup window for reminders and previews, and stores where the user drags a
 * real reminder. The payload on screen lives in shared application state: showing writes it,
 * hiding clears it, and its preview flag decides whether moves are saved. A drag passes from the
 * window's move handler through a settling delay to the save, which turns the position into
 * logical units, compares it with the place the settings name and writes the settings if it
 * differs enough. The delayed save takes the database lock itself, while the public save function
 * expects its caller to hold it.
 */
#include "window/reminder_popup.h"

#include "db/db_state.h"
#include "support/json_record.h"
#include "window/floating_panel_window.h"
#include "window/geometry.h"
#include "window/move_settle.h"
#include "window/on_demand_placement.h"
#include "window/panel_layer.h"
#include "window/window_modes.h"
#include "window/window_states.h"

#include <cmath>
#include <memory>

namespace qm::window {
namespace {

constexpr const char* kReminderPopupData = "reminder-popup-data";
// A drag of the popup counts as a move when it goes further than this from the preset.
constexpr double kUserMoveThreshold = 4;

std::shared_ptr<ReminderPopupState> popup_state(shell::App& app) {
  return app.states().get<ReminderPopupState>();
}

// No payload counts as no preview, so after a hide this answers false.
bool preview_on_screen(shell::App& app) {
  const std::optional<ReminderPopupPayload> shown = read_state(popup_state(app));
  return shown && shown->is_preview;
}

bool popup_visible(shell::App& app) { return window_visible(app, kReminderPopupLabel); }

// Runs on the main thread once the user's moves of the popup have paused.
void save_moved_popup(shell::App& app) {
  // Asked again although the move handler has asked already: a preview may have replaced the
  // reminder while the moves were settling.
  if (preview_on_screen(app)) return;
  std::shared_ptr<DbState> db_state = app.states().get<DbState>();
  if (!db_state || !app.windows().exists(kReminderPopupLabel) || !popup_visible(app)) return;
  // Held until the save below has returned, since that function works on the database it is given
  // without locking.
  auto db = db_state->lock();
  if (!db) return;
  (void)save_reminder_popup_position_window(app, **db);
}

void install_move_handler(shell::App& app) {
  // Shared with the handler, so successive move events feed the same settling delay after this
  // function has returned.
  auto settle = std::make_shared<MoveSettle>();
  app.windows().on_window_event(kReminderPopupLabel, [&app, settle](const shell::WindowEvent& event) {
    // Moves that answer a request are not the user's, and storing them would turn a mere placement
    // into a custom position.
    if (event.kind != shell::WindowEventKind::Moved || event.answers_request || preview_on_screen(app))
      return;
    settle->moved(app, [&app] { save_moved_popup(app); });
  });
}

// Measures by the main window when there is one, else by the popup itself. The popup must
// therefore exist already, which is why showing creates it before asking for the bounds.
LogicalBounds popup_bounds(shell::App& app) {
  const bool has_main = app.windows().exists(kMainLabel);
  return primary_logical_bounds(app.windows(), has_main ? kMainLabel : kReminderPopupLabel);
}

}  // namespace

shell::WindowConfig reminder_popup_window_config() {
  return floating_panel_config(kReminderPopupLabel, "Quillmere · 提醒", kReminderPopupWidth,
                               kReminderPopupHeight, false);
}

Status show_reminder_popup_window(shell::App& app, const Settings& settings, ReminderPopupPayload payload) {
  shell::WindowHost& windows = app.windows();
  if (!windows.exists(kReminderPopupLabel)) {
    Status created = windows.create(reminder_popup_window_config());
    if (!created) return err("create reminder-popup window: " + created.error());
    install_move_handler(app);
  }

  const LogicalBounds bounds = popup_bounds(app);
  LogicalPoint at;
  if (payload.is_preview) {
    const Placement placed = place_reminder_popup_preview(settings, bounds);
    at = placed.position;
    payload.dock_edge = placed.dock_edge;
  } else {
    at = resolve_reminder_popup_position(settings, bounds);
    // Clears whatever edge the caller passed in, so a real reminder is never announced as docked.
    payload.dock_edge = std::nullopt;
  }
  // Stored before the window is placed and shown, so move events caused by that already see the
  // right preview flag.
  write_state(popup_state(app), std::optional<ReminderPopupPayload>(payload));

  const std::string label = kReminderPopupLabel;
  const bool preview = payload.is_preview;
  // Set on every showing because the same window serves both kinds: a preview takes neither focus
  // nor clicks, a real reminder takes both.
  shell::WindowBehaviour behaviour;
  behaviour.always_on_top = true;
  behaviour.focusable = !preview;
  behaviour.ignore_cursor_events = preview;
  (void)windows.set_behaviour(label, behaviour);
  show_placed_panel(app, label, settings.capsule_show_over_fullscreen, kReminderPopupWidth,
                    kReminderPopupHeight, at, preview);
  emit_twice(app, kReminderPopupData, json::record_text(payload));
  return ok_status();
}

Result<Settings> save_reminder_popup_position_window(shell::App& app, Database& db) {
  if (preview_on_screen(app)) return db.get_settings();
  shell::WindowHost& windows = app.windows();
  if (!windows.exists(kReminderPopupLabel)) return err("reminder-popup window not found");
  Result<Settings> read = db.get_settings();
  if (!read) return read;
  Settings settings = std::move(read).value();

  Result<shell::WindowReading> reading = windows.read(kReminderPopupLabel);
  // The reported position is divided by this, so a failed reading or a scale of zero falls back to
  // 1.
  const double scale = reading && reading->scale_factor > 0 ? reading->scale_factor : 1.0;
  const LogicalPoint preset =
      resolve_reminder_popup_position(settings, primary_logical_bounds(windows, kReminderPopupLabel));
  // Off screen a window reports where it is shown next, not where the user left it.
  if (!reading || !reading->mapped) return settings;
  // The settings hold whole logical units: at scale 2 an outer position of 210, 80 becomes 105,
  // 40.
  const std::int32_t x = round_to_i32(reading->outer_position.x / scale);
  const std::int32_t y = round_to_i32(reading->outer_position.y / scale);

  // Both axes must be within 4 units. With the preset at 100, 40 a popup at 104, 40 is still near
  // and leaves the settings alone, while 105, 40 is stored as custom. Once the position is custom,
  // small moves are stored too.
  const bool near_preset =
      std::abs(x - preset.x) <= kUserMoveThreshold && std::abs(y - preset.y) <= kUserMoveThreshold;
  if (near_preset && settings.reminder_position != "custom") return settings;

  settings.reminder_position = "custom";
  settings.reminder_x = x;
  settings.reminder_y = y;
  Result<Settings> saved = db.save_settings(settings);
  if (!saved) return saved;
  // Announces what the database returned, and only after the save succeeded.
  announce_settings(app, *saved);
  return saved;
}

// Changes the position and the overlay mode but not the size or the payload, and leaves a hidden
// popup for its next showing to place.
void reposition_reminder_popup_if_visible(shell::App& app, const Settings& settings) {
  if (!app.windows().exists(kReminderPopupLabel) || !popup_visible(app)) return;
  apply_fullscreen_overlay_mode(app, kReminderPopupLabel, settings.capsule_show_over_fullscreen,
                                preview_on_screen(app));
  const LogicalPoint at =
      resolve_reminder_popup_position(settings, primary_logical_bounds(app.windows(), kReminderPopupLabel));
  (void)app.windows().set_frame(kReminderPopupLabel, {.position = shell::Position{at.x, at.y}});
}

Status hide_reminder_popup_window(shell::App& app) {
  // Cleared even when the window does not exist, so a later query finds no payload.
  write_state(popup_state(app), std::optional<ReminderPopupPayload>());
  if (app.windows().exists(kReminderPopupLabel))
    (void)app.windows().present(kReminderPopupLabel, shell::WindowPresence::hidden);
  return ok_status();
}

std::optional<ReminderPopupPayload> get_reminder_popup_data(shell::App& app) {
  return read_state(popup_state(app));
}

}  // namespace qm::window
