/*
 * Builds the tray menu, carries out its clicks and keeps its texts in step with the application. A
 * click arrives by item id and is handed to the quit command, the background capture toggle, the
 * do-not-disturb switch or the main window action. The last two change state first and then call
 * the menu sync with the values they already know. The sync fills in the rest from stored settings
 * and state, and it relies on the handles that the setup stores. Because the sync locks the
 * database itself, the handlers let go of that lock before calling it.
 */
#include "window/tray_menu.h"

#include "db/db_state.h"
#include "support/language.h"
#include "window/desktop_states.h"
#include "window/global_shortcuts.h"
#include "window/panel_layer.h"
#include "window/presentation_dnd.h"
#include "window/quick_capture.h"
#include "window/tray_labels.h"
#include "window/window_modes.h"

namespace qm::window {
namespace {

using tray::kDndItem;
using tray::kPrimaryItem;
using tray::kQuickCaptureItem;
using tray::kQuitItem;

// Copies the settings out under a short database lock, released on return. A missing state, an
// unusable lock and a failed read all give nullopt, so callers need a fallback.
std::optional<Settings> stored_settings(shell::App& app) {
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state) return std::nullopt;
  auto db = state->lock();
  if (!db) return std::nullopt;
  Result<Settings> settings = (*db)->get_settings();
  if (!settings) return std::nullopt;
  return std::move(settings).value();
}

// Only a window that exists and says it is hidden counts as hidden.
bool main_window_hidden(shell::App& app) {
  if (!app.windows().exists(kMainLabel)) return false;
  Result<shell::WindowReading> r = app.windows().read(kMainLabel);
  return r && !r->visible;
}

bool main_window_visible(shell::App& app) {
  return app.windows().exists(kMainLabel) && window_visible(app, kMainLabel);
}

void show_and_focus_main(shell::App& app) {
  (void)app.windows().present(kMainLabel, shell::WindowPresence::shown);
  (void)app.windows().present(kMainLabel, shell::WindowPresence::focused);
}

// Applies a mode under the database lock; nothing happens without a usable lock.
void apply_mode_locked(shell::App& app,
                       const std::function<std::optional<std::string>(Database&)>& pick_mode) {
  // The lock is held while the mode is picked and applied, so the settings read by the callback
  // cannot change in between by another holder of the lock. A callback returning nullopt leaves
  // the mode alone.
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state) return;
  auto db = state->lock();
  if (!db) return;
  if (std::optional<std::string> mode = pick_mode(**db)) (void)apply_window_mode(app, **db, *mode);
}

// Toggles between capsule and panel when the window is visible and do-not-disturb is off. In the
// other cases it ends do-not-disturb if needed and brings the window back as the panel, even when
// the stored mode is the capsule.
void on_primary_action(shell::App& app) {
  const bool dnd = read_state(app.states().get<PresentationDndState>());
  if (main_window_visible(app) && !dnd) {
    std::optional<std::string> switched;
    apply_mode_locked(app, [&](Database& db) -> std::optional<std::string> {
      Result<Settings> settings = db.get_settings();
      if (!settings) return std::nullopt;
      switched = settings->window_mode == "capsule" ? "panel" : "capsule";
      return switched;
    });
    // Runs after apply_mode_locked has returned, since the sync takes the same database lock. With
    // "capsule" stored, switched is "panel" and the item then offers to collapse, provided the
    // window does not read as hidden.
    if (switched) sync_tray_menu_state(app, switched, false, std::nullopt);
    return;
  }
  if (dnd) {
    // The flag is cleared before the window is shown and the change announced, so whoever reads
    // the state from then on finds do-not-disturb off.
    write_state(app.states().get<PresentationDndState>(), false);
    announce_presentation_dnd(app, false);
  }
  apply_mode_locked(app, [](Database&) -> std::optional<std::string> { return "panel"; });
  show_and_focus_main(app);
  sync_tray_menu_state(app, std::string("panel"), false, std::nullopt);
}

void on_dnd_item(shell::App& app) {
  std::optional<bool> now_on;
  if (std::shared_ptr<PresentationDndState> state = app.states().get<PresentationDndState>()) {
    // The flip reads and writes under one guard, whose scope ends before windows are hidden or
    // shown. Without a usable state now_on stays empty and counts as off, which shows the main
    // window.
    if (auto value = state->lock()) {
      **value = !**value;
      now_on = **value;
    }
  }
  const bool on = now_on.value_or(false);
  if (on) {
    hide_windows_for_dnd(app);
  } else {
    show_and_focus_main(app);
  }
  announce_presentation_dnd(app, on);
  sync_tray_menu_state(app, std::nullopt, on, std::nullopt);
}

// The quick-capture item names its shortcut only while that shortcut is registered.
std::string quick_capture_label(shell::App& app, const std::string& shortcut, bool english) {
  return tray::format_capture_menu_label(is_registered_quick_capture(app, shortcut) ? shortcut : "", english);
}

}  // namespace

Status setup_tray(shell::App& app, const Settings& settings) {
  const bool english = is_english_locale(settings.language);
  using Kind = shell::TrayItem::Kind;
  // The first labels assume a visible window and do-not-disturb off; a later sync puts in the real
  // state.
  const std::vector<shell::TrayItem> items = {
      {kPrimaryItem, tray::primary_label(tray::primary_action_for(settings.window_mode, false), english)},
      {kQuickCaptureItem, quick_capture_label(app, settings.shortcut_quick_capture, english)},
      {"separator-1", "", Kind::Separator},
      {kDndItem, tray::dnd_label(english), Kind::Check, false, true},
      {"separator-2", "", Kind::Separator},
      {kQuitItem, tray::quit_label(english)},
  };
  Status built = app.tray().create(tray::kIconId, tray::kTooltip, items,
                                   [&app](const std::string& id) { on_tray_menu_event(app, id); });
  if (!built) return err("build tray: " + built.error());
  // Stored after the icon exists. Until then sync_tray_menu_state finds no handles and returns
  // without touching the menu.
  write_state(app.states().get<TrayMenuState>(),
              TrayMenuHandles{kPrimaryItem, kQuickCaptureItem, kDndItem, kQuitItem});
  return ok_status();
}

void sync_tray_menu_state(shell::App& app, std::optional<std::string> mode, std::optional<bool> dnd,
                          std::optional<std::string> quick_capture_shortcut) {
  const std::optional<Settings> settings = stored_settings(app);
  // An argument wins over the stored value, and the stored value over the fallback. With no
  // argument and no readable settings the mode is "panel" and the labels are Chinese.
  const std::string current_mode = mode ? *mode : settings ? settings->window_mode : "panel";
  const bool english = settings && is_english_locale(settings->language);
  const bool dnd_on = dnd ? *dnd : read_state(app.states().get<PresentationDndState>());
  const bool hidden = main_window_hidden(app);
  // The shortcut has no fallback text: if neither the caller nor the settings give one, the
  // capture item keeps its present label.
  if (!quick_capture_shortcut && settings) quick_capture_shortcut = settings->shortcut_quick_capture;

  const std::optional<TrayMenuHandles> handles = read_state(app.states().get<TrayMenuState>());
  if (!handles) return;
  shell::Tray& menu = app.tray();
  (void)menu.set_label(
      handles->primary,
      tray::primary_label(tray::primary_action_for(current_mode, hidden || dnd_on), english));
  (void)menu.set_label(handles->dnd, tray::dnd_label(english));
  (void)menu.set_checked(handles->dnd, dnd_on);
  (void)menu.set_label(handles->quit, tray::quit_label(english));
  if (quick_capture_shortcut) {
    (void)menu.set_label(handles->quick_capture, quick_capture_label(app, *quick_capture_shortcut, english));
  }
}

void on_tray_menu_event(shell::App& app, const std::string& item_id) {
  if (item_id == kQuitItem) {
    // The same orderly end as the pages' quit command: geometry stored, timers paused, exit 0.
    app.deliver("quit_app", "{}", kMainLabel, [](bool, std::string) {});
  } else if (item_id == kQuickCaptureItem) {
    toggle_quick_capture_later(app);
  } else if (item_id == kDndItem) {
    on_dnd_item(app);
  } else if (item_id == kPrimaryItem) {
    on_primary_action(app);
  }
}

void toggle_quick_capture_later(shell::App& app) {
  // The toggle waits for the main thread and the store: never on the menu's own turn. While
  // the application shuts down the press is dropped, like a failed toggle.
  (void)app.runtime().spawn_blocking([&app] {
    try {
      (void)toggle_quick_capture_window(app);
    } catch (...) {
      // Nothing to report to: the user presses again.
    }
  });
}

}  // namespace qm::window
