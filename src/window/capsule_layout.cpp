/*
 * Sizes and places the main window while it shows the capsule: the pill with extra room around it,
 * the thin strip it collapses to at an edge, and the pill restored from that strip. Each of these
 * takes the pill's place from the window or the stored settings, works out a frame in logical
 * units within the work area, and applies it through one shared layout step. The collapsed flag,
 * the applied top extra and the lift live in the app's states and link one call to the next. While
 * the flag is set, layout requests leave the window alone.
 */
#include "window/capsule_layout.h"

#include "support/json_generic.h"
#include "window/geometry.h"
#include "window/panel_layer.h"
#include "window/window_modes.h"
#include "window/window_states.h"

#include <algorithm>
#include <cmath>

namespace qm::window {
namespace {

// Upper limits for the room a caller may ask for above and below the pill; larger requests are cut
// to them.
constexpr double kMaxTopExtra = 60;
constexpr double kMaxBottomExtra = 240;
// Height added to the pill's window when it is restored for a passive peek.
constexpr double kPeekExtra = 40;
// How far outside the work area the window's current place still counts as the pill's.
constexpr double kPlaceSlack = 64;
constexpr std::uint64_t kUserDragGuardMs = 320;
constexpr double kFloatInset = 4;
constexpr double kSnapInset = 2;
constexpr double kTopStripWidth = 128;
constexpr double kSideStripWidth = 14;
constexpr double kTopStripHeight = 14;
constexpr double kSideStripHeight = 96;
// Collapsing picks the top edge only within this distance of the docked-top line.
constexpr double kTopEdgeReach = 80;

// The limits are inclusive: in a work area from 0 to 1920, x may run from -64 to 1984.
bool within_slack(const LogicalBounds& b, double x, double y) {
  return b.left() - kPlaceSlack <= x && x <= b.right() + kPlaceSlack && b.top() - kPlaceSlack <= y &&
         y <= b.bottom() + kPlaceSlack;
}

// The pill's own top-left corner read from the window (its top lies the top extra above it).
std::optional<LogicalPoint> pill_on_screen(shell::App& app, double top_extra) {
  Result<shell::WindowReading> r = app.windows().read(kMainLabel);
  if (!r) return std::nullopt;
  // The window reports physical pixels, while bounds and settings are logical. At scale 1.5 an
  // outer y of 150 is 100, and with a top extra of 40 the pill's top is at 140.
  const double scale = main_window_scale(app);
  return LogicalPoint{r->outer_position.x / scale, r->outer_position.y / scale + top_extra};
}

bool within_user_drag_guard(shell::App& app) {
  const std::uint64_t last = panel_atomics().last_user_move_ms.load();
  // Zero stands for no recorded user move, so there is nothing to guard.
  if (last == 0) return false;
  const std::uint64_t now = now_ms(app);
  // A clock reading of 0 counts as inside the guard. The saturating sum cannot wrap to a small
  // value and end the guard early: after a move at 1000 it holds through 1320.
  return now == 0 || now <= saturating_add(last, kUserDragGuardMs);
}

bool frame_unchanged(shell::App& app, double width, double height, LogicalPoint target, double previous_top,
                     double applied_top) {
  Result<shell::WindowReading> r = app.windows().read(kMainLabel);
  // An unreadable window counts as changed, so the caller lays it out again.
  if (!r) return false;
  const shell::Size size = r->outer_size;
  const shell::Position place = r->outer_position;
  const double s = main_window_scale(app);
  // Dividing physical pixels by the scale rarely gives back the exact logical value, hence the
  // tolerance of one unit. A different top extra counts as a change even when the frame is the
  // same.
  return std::abs(size.width / s - width) <= 1 && std::abs(size.height / s - height) <= 1 &&
         std::abs(place.x / s - target.x) <= 1 && std::abs(place.y / s - target.y) <= 1 &&
         std::abs(previous_top - applied_top) <= 0.5;
}

// Sizes and moves the main window as one layout of the program's own.
Status lay_out_main_window(shell::App& app, std::uint64_t move_span_ms, shell::Size size, LogicalPoint place,
                           const char* size_error, shell::NewSizeShows shows = shell::NewSizeShows::at_once) {
  const std::uint64_t epoch = next_frame_epoch();
  // The mark is set before the window is touched, so it is in place when the move happens. A
  // failed framing returns before the frame refresh, with the caller's prefix on the message.
  mark_programmatic_move(app, move_span_ms);
  if (Status framed = frame_window(app, kMainLabel, size, place, shows); !framed) {
    return err(std::string(size_error) + framed.error());
  }
  refresh_window_frame(app, kMainLabel, epoch, size.width, size.height, place.x, place.y);
  return ok_status();
}

// Top wins only when it is strictly nearer than both sides and within reach; otherwise the nearer
// side is taken, left on a tie. A pill 200 wide at x 860 in an area from 0 to 1920 is 860 from
// either side and goes left. The bottom is not a choice.
std::string nearest_edge_for_collapse(const LogicalBounds& b, LogicalPoint anchor, CapsuleSize pill) {
  const double d_right = std::abs(b.right() - (anchor.x + pill.width));
  const double d_top = std::abs(anchor.y - (b.top() + kDockedTopOffset));
  const double d_left = std::abs(anchor.x - b.left());
  if (d_top < d_right && d_top <= kTopEdgeReach && d_top < d_left) return "top";
  return d_left <= d_right ? "left" : "right";
}

struct Strip {
  shell::Size size;
  LogicalPoint place;
};

// The limits leave 12 units at the far end: right - 140 for a strip 128 wide, bottom - 108 for one
// 96 high. The max keeps the upper limit from falling below the lower one in a small work area.
Strip collapsed_strip(const LogicalBounds& b, const std::string& edge, LogicalPoint anchor) {
  if (edge == "top") {
    const double lo = b.left() + 12;
    return {{kTopStripWidth, kTopStripHeight},
            {clamp_into(anchor.x, lo, std::max(b.right() - 140, lo)), b.top() + 26}};
  }
  const double lo = b.top() + kDockedTopOffset;
  const double y = clamp_into(anchor.y, lo, std::max(b.bottom() - 108, lo));
  const double x = edge == "right" ? b.right() - kSideStripWidth : b.left();
  return {{kSideStripWidth, kSideStripHeight}, {x, y}};
}

// Takes the settings by value, because it changes them and moves them into the save. Returns the
// new collapsed state, true, on success.
Result<bool> collapse(shell::App& app, Database& db, Settings s, bool was_collapsed, const LogicalBounds& b,
                      CapsuleSize pill) {
  // When already collapsed, the window on screen is the strip, and reading its corner would
  // overwrite the pill's stored place.
  if (!was_collapsed) {
    if (auto on_screen = pill_on_screen(app, capsule_window_above_pill(app))) {
      const double x = round_to_i32(on_screen->x), y = round_to_i32(on_screen->y);
      if (within_slack(b, x, y)) {
        s.capsule_x = round_to_i32(x);
        s.capsule_y = round_to_i32(y);
      }
    }
  }
  // Without a stored place the pill counts as 48 from the left and 36 above the bottom: with the
  // bottom at 1080 and a pill 60 high, y is 984.
  const LogicalPoint anchor{s.capsule_x ? *s.capsule_x : b.left() + 48,
                            s.capsule_y ? *s.capsule_y : b.bottom() - pill.height - 36};
  std::string edge;
  const std::string& stored = s.capsule_dock_edge;
  // A repeated collapse keeps its stored edge, so the strip does not jump to another one.
  // Otherwise the docking rule decides, and a pill docked nowhere goes to the nearest edge.
  if (was_collapsed && (stored == "top" || stored == "left" || stored == "right")) {
    edge = stored;
  } else {
    edge = resolve_capsule_dock(b, anchor.x, anchor.y, pill.width, pill.height).edge;
    if (edge == "none") edge = nearest_edge_for_collapse(b, anchor, pill);
  }
  // A changed edge must be saved first: a failure returns here with the states and the window
  // untouched. With the same edge the save result is ignored and the collapse goes on.
  if (edge != s.capsule_dock_edge) {
    s.capsule_dock_edge = edge;
    Result<Settings> saved = db.save_settings(std::move(s));
    if (!saved) return std::move(saved).take_error();
    (void)app.events().emit("capsule-dock-changed", json::generic_text(edge));
    // s was moved into the save, so the settings announced are those the database returned.
    announce_settings(app, *saved);
  } else {
    (void)db.save_settings(std::move(s));
  }
  // The flag is set before the frame changes, so from here on set_capsule_layout_window returns
  // early and cannot resize the strip. The strip has no room around it, so the top extra and the
  // lift go to zero.
  write_state(app.states().get<CapsuleCollapsedState>(), true);
  write_state(app.states().get<CapsuleLayoutState>(), 0.0);
  write_state(app.states().get<CapsuleLiftState>(), 0.0);
  const Strip strip = collapsed_strip(b, edge, anchor);
  apply_passive_peek_window_mode(app, false);
  // The page changes its whole face for the strip (and back for the pill): the window shows
  // the new frame only with the page's frame for it.
  if (Status laid = lay_out_main_window(app, kModeSwitchMoveMs, strip.size, strip.place,
                                        "set collapsed size: ", shell::NewSizeShows::page_frame_veiled);
      !laid) {
    return std::move(laid).take_error();
  }
  (void)app.events().emit("capsule-collapsed-changed", json::generic_text(true));
  return true;
}

// Undoes the collapse from the stored place and edge without writing settings. Returns the new
// collapsed state, false, on success.
Result<bool> restore(shell::App& app, const Settings& s, bool peek, const LogicalBounds& b,
                     CapsuleSize pill) {
  write_state(app.states().get<CapsuleCollapsedState>(), false);
  write_state(app.states().get<CapsuleLiftState>(), 0.0);  // placed at the pill's own place
  apply_passive_peek_window_mode(app, peek);
  if (peek) apply_fullscreen_overlay_mode(app, kMainLabel, s.capsule_show_over_fullscreen, true);
  const double x = s.capsule_x ? *s.capsule_x : b.left() + 24;
  const double y = s.capsule_y ? *s.capsule_y : b.bottom() - pill.height - 36;
  const double extra = peek ? kPeekExtra : 0;
  // The peek's extra height is part of the size handed over, so the placement accounts for the
  // whole window and not just the pill.
  const LogicalPoint place =
      place_on_dock_edge(b, s.capsule_dock_edge, x, y, pill.width, pill.height + extra);
  if (Status laid = lay_out_main_window(app, kModeSwitchMoveMs, {pill.width, pill.height + extra}, place,
                                        "restore capsule size: ", shell::NewSizeShows::page_frame_veiled);
      !laid) {
    return std::move(laid).take_error();
  }
  (void)app.events().emit("capsule-collapsed-changed", json::generic_text(false));
  return false;
}

}  // namespace

// Gives the pill room above and below and returns the side on which the top extra was put, "top"
// or "bottom". While collapsed or outside capsule mode it answers "top" and changes nothing.
Result<std::string> set_capsule_layout_window(shell::App& app, Database& db, double top_extra,
                                              double bottom_extra) {
  if (read_state(app.states().get<CapsuleCollapsedState>())) return std::string("top");
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  Result<Settings> read = db.get_settings();
  // A failed read falls back to default settings here, whereas collapsing and restoring report it
  // as an error.
  const Settings s = read ? std::move(read).value() : Settings{};
  if (s.window_mode != "capsule") return std::string("top");

  const CapsuleSize pill = capsule_dimensions(s.capsule_size);
  const double previous_top = read_state(app.states().get<CapsuleLayoutState>());
  const LogicalBounds b = primary_logical_bounds(app.windows(), kMainLabel);
  LogicalPoint anchor{s.capsule_x ? *s.capsule_x : b.left() + 24,
                      s.capsule_y ? *s.capsule_y : b.bottom() - pill.height - 36};
  // The place on screen wins over the stored one while it is near the work area; farther out, the
  // stored or default anchor stays.
  if (auto on_screen = pill_on_screen(app, capsule_window_above_pill(app))) {
    if (within_slack(b, on_screen->x, on_screen->y)) anchor = *on_screen;
  }

  const double t = std::clamp(top_extra, 0.0, kMaxTopExtra);
  const double docked_top = b.top() + kDockedTopOffset;
  std::string direction = "top";
  double window_y = anchor.y;
  double applied_top = 0;
  // The window grows upward only if its top stays at or below the docked line. With that line at
  // 30 and t at 50, a pill at y 100 gets a window at 50; a pill at 60 keeps its top, and the extra
  // goes below it.
  if (t > 0 && anchor.y - t >= docked_top) {
    window_y = anchor.y - t;
    applied_top = t;
  } else if (t > 0) {
    direction = "bottom";
  }
  // During or just after a user's drag the caller still learns the direction, but the frame and
  // the stored extras stay as they are.
  if (within_user_drag_guard(app)) return direction;

  // Docking is judged from the pill's own place and size, so the room around it does not change
  // the edge.
  const std::string edge = resolve_capsule_dock(b, anchor.x, anchor.y, pill.width, pill.height).edge;
  const double bottom = std::clamp(bottom_extra, 0.0, kMaxBottomExtra);
  const double height = t + pill.height + bottom;
  const double x_lo = b.left() + kFloatInset;
  // The window keeps 8 units free at the bottom: with the bottom at 1080 and a height of 360, y is
  // at most 712. A docked edge then replaces the matching coordinate below.
  LogicalPoint place{clamp_into(anchor.x, x_lo, std::max(b.right() - pill.width - kFloatInset, x_lo)),
                     clamp_into(window_y, docked_top, std::max(b.bottom() - height - 8, docked_top))};
  if (edge == "top") place.y = docked_top;
  if (edge == "right") place.x = std::max(b.right() - pill.width - kSnapInset, b.left() + kSnapInset);
  if (edge == "left") place.x = b.left() + kSnapInset;
  // A window lifted to make room below the pill keeps the pill's own place, where the pill goes
  // back when the room closes (it crept up, and was stored so).
  const double lift = edge == "top" ? 0.0 : std::max(0.0, window_y - place.y);

  const bool unchanged = frame_unchanged(app, pill.width, height, place, previous_top, applied_top);
  const bool drawer_open = bottom > 0 && !read_state(app.states().get<PassiveEdgePeekState>());
  // The exchange stores the new value and returns the old one, so the overlay mode is applied
  // again only when the drawer opens or closes.
  if (panel_atomics().capsule_drawer_active.exchange(drawer_open) != drawer_open) {
    apply_fullscreen_overlay_mode(app, kMainLabel, s.capsule_show_over_fullscreen, !drawer_open);
  }
  if (!unchanged) {
    // The pill stays where it is while the room around it opens or closes: the screen keeps
    // its old look there until the page has drawn the new layout.
    if (Status laid =
            lay_out_main_window(app, kLayoutMoveMs, {pill.width, height}, place,
                                "set_capsule_layout size: ", shell::NewSizeShows::page_frame_over_old_look);
        !laid) {
      return std::move(laid).take_error();
    }
  }
  // Written after the layout succeeded, so after a failed one the old values remain. If the window
  // was wanted at y 900 but clamped to 712, the lift is 188.
  write_state(app.states().get<CapsuleLayoutState>(), applied_top);
  write_state(app.states().get<CapsuleLiftState>(), lift);
  return direction;
}

// Outside capsule mode it returns false and does nothing. passive_peek matters only when
// restoring.
Result<bool> set_capsule_collapsed_window(shell::App& app, Database& db, bool collapsed, bool passive_peek) {
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  Result<Settings> read = db.get_settings();
  if (!read) return std::move(read).take_error();
  if (read->window_mode != "capsule") return false;
  const bool was_collapsed = read_state(app.states().get<CapsuleCollapsedState>());
  const LogicalBounds b = primary_logical_bounds(app.windows(), kMainLabel);
  // Worked out before the settings are moved into collapse.
  const CapsuleSize pill = capsule_dimensions(read->capsule_size);
  if (collapsed) return collapse(app, db, std::move(read).value(), was_collapsed, b, pill);
  return restore(app, *read, passive_peek, b, pill);
}

Result<Settings> finish_capsule_drag_window(shell::App& app, Database& db) {
  if (!app.windows().exists(kMainLabel)) return err(kMainWindowNotFound);
  // The geometry is saved first, so the settings read afterwards reflect what is stored once the
  // drag has ended.
  save_current_window_geometry(app, db, "capsule");
  return db.get_settings();
}

}  // namespace qm::window
