/*
 * Switches the main window between panel and capsule, and carries its size and place between the
 * screen and the stored settings. A mode switch first measures and stores the old geometry, then
 * clears the capsule's transient states, saves the new mode, and frames and shows the window from
 * the saved record. Measuring and storing are separate steps joined by a snapshot, so the window
 * can be read before the database lock is taken. Positions in the snapshot are logical and, for
 * the capsule, refer to the pill and not to the window's top. Moves made here are marked as
 * programmatic beforehand, so they are not taken for the user's.
 */
#include "window/window_modes.h"

#include "db/change_events.h"
#include "support/json_generic.h"
#include "window/panel_layer.h"
#include "window/window_states.h"

#include <algorithm>
#include <cmath>

namespace qm::window {
namespace {

constexpr const char* kCapsule = "capsule";
constexpr const char* kPanel = "panel";

constexpr shell::Size kPanelMin{440, 540};
constexpr shell::Size kPanelMax{720, 960};
constexpr shell::Size kPanelDefault{460, 680};
// A window smaller than this was not sized by the user as a panel: its size is not kept.
constexpr double kKeepWidthFrom = 420;
constexpr double kKeepHeightFrom = 520;
constexpr double kPanelRightGap = 24;
constexpr double kPanelTopGap = 52;
constexpr double kCapsuleLeftGap = 48;
constexpr double kCapsuleBottomGap = 36;

// Each missing side takes its default, and the result is clamped: a stored width of 300 becomes
// 440, and with nothing stored the size is 460 x 680.
shell::Size panel_size(const Settings& s) {
  const double w = s.panel_width ? static_cast<double>(*s.panel_width) : kPanelDefault.width;
  const double h = s.panel_height ? static_cast<double>(*s.panel_height) : kPanelDefault.height;
  return {std::clamp(w, kPanelMin.width, kPanelMax.width), std::clamp(h, kPanelMin.height, kPanelMax.height)};
}

// The default place is near the top right: with a right edge at 1440 and a width of 460, x is 1440
// - 460 - 24 = 956. A stored place is used when both coordinates exist, and either one is clamped,
// since the screen may have changed since it was saved.
LogicalPoint panel_position(const Settings& s, const LogicalBounds& b, shell::Size size) {
  LogicalPoint p{b.right() - size.width - kPanelRightGap, b.top() + kPanelTopGap};
  if (s.panel_x && s.panel_y) p = {static_cast<double>(*s.panel_x), static_cast<double>(*s.panel_y)};
  return clamp_to_bounds(b, p.x, p.y, size.width, size.height);
}

LogicalPoint capsule_position(const Settings& s, const LogicalBounds& b, CapsuleSize size) {
  // The default is near the bottom left: with a bottom edge at 900 and a pill 40 high, y is 900 -
  // 40 - 36 = 824. The stored dock edge is applied afterwards to a default or stored place alike.
  LogicalPoint p{b.left() + kCapsuleLeftGap, b.bottom() - size.height - kCapsuleBottomGap};
  if (s.capsule_x && s.capsule_y) {
    p = {static_cast<double>(*s.capsule_x), static_cast<double>(*s.capsule_y)};
  }
  return place_on_dock_edge(b, s.capsule_dock_edge, p.x, p.y, size.width, size.height);
}

// The old mode's limits are lifted before the frame changes and the new ones set after it, so
// the window is never held at a size in between: the window system may report such a size
// late, and the toolkit then keeps it (the panel came back at its minimum size). Size and place
// go as one request.
Status frame_for_mode(shell::App& app, bool capsule, shell::Size size, LogicalPoint place) {
  shell::WindowHost& w = app.windows();
  (void)w.set_size_rules(kMainLabel, {.resizable = true});
  // The page changes its face with the mode: the panel-sized window must not show the pill.
  Status sized = frame_window(app, kMainLabel, size, place, shell::NewSizeShows::page_frame_veiled);
  const shell::SizeRules panel{.resizable = true, .min_size = kPanelMin, .max_size = kPanelMax};
  (void)w.set_size_rules(kMainLabel, capsule ? shell::SizeRules{.resizable = false} : panel);
  return sized;
}

// Clamps as a double before the cast, so a negative value becomes the lower limit and not a huge
// unsigned number.
std::uint32_t clamp_size(std::int32_t v, double lo, double hi) {
  return static_cast<std::uint32_t>(std::clamp(static_cast<double>(v), lo, hi));
}

// Place and size are each stored as a pair or left alone. A snapshot without a size, such as one
// of a window below the keeping threshold, preserves the size saved earlier.
void store_panel_geometry(Settings& s, const WindowGeometrySnapshot& snap) {
  if (snap.x && snap.y) {
    s.panel_x = snap.x;
    s.panel_y = snap.y;
  }
  if (snap.width && snap.height) {
    s.panel_width = snap.width;
    s.panel_height = snap.height;
  }
}

// The capsule's place snapped to an edge; moves the window there when the snap moved it.
// True when the dock edge changed.
bool store_capsule_geometry(shell::App& app, Settings& s, const WindowGeometrySnapshot& snap) {
  if (!snap.x || !snap.y || !snap.bounds) return false;
  const CapsuleSize pill = capsule_dimensions(s.capsule_size);
  const double x = *snap.x, y = *snap.y;
  const CapsuleDock dock = resolve_capsule_dock(*snap.bounds, x, y, pill.width, pill.height);
  const bool edge_changed = dock.edge != s.capsule_dock_edge;
  s.capsule_dock_edge = dock.edge;
  s.capsule_x = round_to_i32(dock.x);
  s.capsule_y = round_to_i32(dock.y);
  // Differences of up to one point are left alone, so rounding to whole points does not cause a
  // move of its own.
  if (std::abs(dock.x - x) > 1 || std::abs(dock.y - y) > 1) {
    mark_programmatic_move(app, kLayoutMoveMs);
    (void)move_main_window(app, {dock.x, dock.y - snap.top_extra});
  }
  if (edge_changed) (void)app.events().emit("capsule-dock-changed", json::generic_text(dock.edge));
  return edge_changed;
}

// Sizes, places and shows the main window as the panel or the capsule of these settings.
Status show_main_window_as(shell::App& app, const Settings& s, bool capsule) {
  const CapsuleSize pill = capsule_dimensions(s.capsule_size);
  const shell::Size size = capsule ? shell::Size{pill.width, pill.height} : panel_size(s);
  const std::uint64_t epoch = next_frame_epoch();
  const LogicalBounds bounds = primary_logical_bounds(app.windows(), kMainLabel);
  const LogicalPoint place = capsule ? capsule_position(s, bounds, pill) : panel_position(s, bounds, size);
  // Marked before the frame changes, because the resulting move reports must already find the
  // mark. If framing fails, the function returns before showing the window or clearing the drawer
  // flag.
  mark_programmatic_move(app, kModeSwitchMoveMs);
  if (Status framed = frame_for_mode(app, capsule, size, place); !framed) {
    return err("set_size: " + framed.error());
  }
  (void)app.windows().present(kMainLabel, shell::WindowPresence::shown);
  panel_atomics().capsule_drawer_active.exchange(false);

  apply_fullscreen_overlay_mode(app, kMainLabel, s.capsule_show_over_fullscreen, capsule);
  refresh_window_frame(app, kMainLabel, epoch, size.width, size.height, place.x, place.y);
  return ok_status();
}

}  // namespace

void announce_settings(shell::App& app, const Settings& stored) {
  (void)app.events().emit(kSettingsUpdated, json::record_text(stored));
}

// Click-through is kept in a state of its own and combined with peeking here, so ending a peek
// does not switch off a click-through the user has enabled.
void apply_passive_peek_window_mode(shell::App& app, bool peek) {
  write_state(app.states().get<PassiveEdgePeekState>(), peek);
  const bool click_through = read_state(app.states().get<ClickThroughState>());
  shell::WindowBehaviour behaviour;
  behaviour.focusable = !peek;
  behaviour.ignore_cursor_events = peek || click_through;
  (void)app.windows().set_behaviour(kMainLabel, behaviour);
}

// Returns the mode applied, so "capsule" gives "capsule" and any other text gives "panel". Asking
// for the mode already stored skips the geometry save but still resets the capsule states and
// frames the window again.
Result<std::string> apply_window_mode(shell::App& app, Database& db, const std::string& mode) {
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  Result<Settings> read = db.get_settings();
  if (!read) return std::move(read).take_error();
  if (read->window_mode != mode) {
    save_current_window_geometry(app, db, read->window_mode);
    // The geometry save has just written to the settings. Saving the copy read earlier would put
    // the old geometry back.
    read = db.get_settings();
    if (!read) return std::move(read).take_error();
  }
  // Cleared after the geometry save, which still needs the old values: measuring adds the layout
  // and lift to the window's top and stops early for a collapsed capsule.
  write_state(app.states().get<CapsuleLayoutState>(), 0.0);
  write_state(app.states().get<CapsuleLiftState>(), 0.0);
  write_state(app.states().get<CapsuleCollapsedState>(), false);
  apply_passive_peek_window_mode(app, false);

  const bool capsule = mode == kCapsule;
  const std::string applied = capsule ? kCapsule : kPanel;
  Settings settings = std::move(read).value();
  settings.window_mode = applied;
  // The window is framed from the record that save_settings returns, so a failed save ends the
  // switch before any framing.
  Result<Settings> saved = db.save_settings(std::move(settings));
  if (!saved) return std::move(saved).take_error();
  if (Status shown = show_main_window_as(app, *saved, capsule); !shown) return std::move(shown).take_error();
  (void)app.events().emit("window-mode-changed", json::generic_text(applied));
  return applied;
}

Status show_main_window_with_defaults(shell::App& app) {
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  return show_main_window_as(app, Settings{}, false);
}

double capsule_window_above_pill(shell::App& app) {
  return read_state(app.states().get<CapsuleLayoutState>()) +
         read_state(app.states().get<CapsuleLiftState>());
}

// A failed window reading leaves the place and size empty, and the store functions then keep the
// saved values.
WindowGeometrySnapshot measure_window_geometry(shell::App& app, const std::string& mode) {
  WindowGeometrySnapshot snap;
  snap.mode = mode;
  const bool capsule = mode == kCapsule;
  // A collapsed strip's frame says nothing about where the pill belongs, so the snapshot is only
  // flagged and store_window_geometry drops it.
  if (capsule && read_state(app.states().get<CapsuleCollapsedState>())) {
    snap.collapsed_capsule = true;
    return snap;
  }
  const double scale = main_window_scale(app);
  snap.top_extra = capsule ? capsule_window_above_pill(app) : 0.0;
  Result<shell::WindowReading> r = app.windows().read(kMainLabel);
  if (r) {
    snap.x = round_to_i32(r->outer_position.x / scale);
    // Physical pixels are divided by the scale before the logical extra is added: a top at 1480
    // with scale 2 and an extra of 60 gives 1480 / 2 + 60 = 800, the pill's place.
    snap.y = round_to_i32(r->outer_position.y / scale + snap.top_extra);
    const std::int32_t w = round_to_i32(r->inner_size.width / scale);
    const std::int32_t h = round_to_i32(r->inner_size.height / scale);
    // Both sides must pass the threshold, which lies below the panel's minimum. A window of 430 x
    // 530 is kept as 440 x 540, while one of 410 x 700 keeps neither side.
    if (w >= kKeepWidthFrom && h >= kKeepHeightFrom) {
      snap.width = clamp_size(w, kPanelMin.width, kPanelMax.width);
      snap.height = clamp_size(h, kPanelMin.height, kPanelMax.height);
    }
  }
  if (capsule && snap.x) snap.bounds = primary_logical_bounds(app.windows(), kMainLabel);
  return snap;
}

// Reads the settings afresh, so the save changes geometry fields on top of the current record. For
// the capsule this can also move the window to its edge, and a successful save is announced; a
// panel save is silent.
void store_window_geometry(shell::App& app, Database& db, const WindowGeometrySnapshot& snap) {
  if (snap.collapsed_capsule) return;
  Result<Settings> read = db.get_settings();
  if (!read) return;
  Settings s = std::move(read).value();
  const bool capsule = snap.mode == kCapsule;
  if (capsule) {
    (void)store_capsule_geometry(app, s, snap);
  } else {
    store_panel_geometry(s, snap);
  }
  Result<Settings> saved = db.save_settings(std::move(s));
  if (saved && capsule) announce_settings(app, *saved);
}

void save_current_window_geometry(shell::App& app, Database& db, const std::string& mode) {
  store_window_geometry(app, db, measure_window_geometry(app, mode));
}

Result<Settings> reset_panel_size_window(shell::App& app, Database& db) {
  Result<Settings> read = db.get_settings();
  if (!read) return read;
  Settings s = std::move(read).value();
  // Empty sides make panel_size fall back to the defaults the next time the panel is shown.
  s.panel_width.reset();
  s.panel_height.reset();
  Result<Settings> saved = db.save_settings(std::move(s));
  if (!saved) return saved;
  if (saved->window_mode == kPanel && app.windows().exists(kMainLabel)) {
    if (Result<shell::WindowReading> r = app.windows().read(kMainLabel)) {
      const double scale = main_window_scale(app);
      const LogicalBounds bounds = primary_logical_bounds(app.windows(), kMainLabel);
      // The window keeps its place where it can; clamping with the default size pulls it back if
      // the new size would reach past the bounds.
      const LogicalPoint place =
          clamp_to_bounds(bounds, r->outer_position.x / scale, r->outer_position.y / scale,
                          kPanelDefault.width, kPanelDefault.height);
      // Our own move: the window system reports it late, and it must not count as the user's.
      mark_programmatic_move(app, kLayoutMoveMs);
      (void)frame_window(app, kMainLabel, kPanelDefault, place);
    }
  }
  announce_settings(app, *saved);
  return saved;
}

Result<bool> set_click_through_mode(shell::App& app, bool enabled) {
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  const bool peek = read_state(app.states().get<PassiveEdgePeekState>());
  shell::WindowBehaviour behaviour;
  // Turning click-through off during a peek must not make the window take the mouse. The stored
  // state then decides what happens when the peek ends.
  behaviour.ignore_cursor_events = enabled || peek;
  if (Status s = app.windows().set_behaviour(kMainLabel, behaviour); !s) {
    return err("set_ignore_cursor_events: " + s.error());
  }
  // Written once the window has accepted the change, so a failure leaves the state as it was and
  // announces nothing.
  write_state(app.states().get<ClickThroughState>(), enabled);
  (void)app.events().emit("click-through-changed", json::generic_text(enabled));
  return enabled;
}

}  // namespace qm::window
