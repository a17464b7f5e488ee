/*
 * Computes window places in logical coordinates from the settings and a work area, without keeping
 * any state. Both previews start from the capsule's clamped position; a docked edge then fixes one
 * axis and limits the other. The real reminder popup starts from preset insets or a stored
 * position instead, and quick capture uses proportions of the work area.
 */
#include "window/on_demand_placement.h"

#include <algorithm>
#include <cmath>

namespace qm::window {
namespace {

// Preset insets of the popup.
constexpr double kPresetSide = 20;
constexpr double kPresetTop = 48;
constexpr double kPresetBottom = 24;
// Docked previews: from the sides along the top edge, from the side and above the bottom
// along a side edge.
constexpr double kDockedTopSide = 12;
constexpr double kDockedSide = 2;
constexpr double kDockedBottom = 12;
// The capsule mode's place for a capsule without a stored position.
constexpr double kCapsuleDefaultLeft = 48;
constexpr double kCapsuleDefaultBottom = 36;

// Into lo..hi; an empty range gives its lower end.
double limit(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// On a work area from 0 to 1000, a 348-wide popup stays between x = 12 and x = 640. If the area is
// too narrow for both insets, the left one wins.
double docked_top_x(const LogicalBounds& b, double x, double width) {
  return limit(x, b.left() + kDockedTopSide, b.right() - width - kDockedTopSide);
}

double docked_side_y(const LogicalBounds& b, double y, double height) {
  return limit(y, b.top() + kDockedTopOffset, b.bottom() - height - kDockedBottom);
}

}  // namespace

LogicalPoint preview_capsule_position(const Settings& settings, const LogicalBounds& bounds,
                                      const CapsuleSize& capsule) {
  double x = bounds.left() + kCapsuleDefaultLeft;
  double y = bounds.bottom() - capsule.height - kCapsuleDefaultBottom;
  // One stored coordinate alone is ignored, so a stored value is never mixed with a default.
  if (settings.capsule_x && settings.capsule_y) {
    x = *settings.capsule_x;
    y = *settings.capsule_y;
  }
  // A stored position may come from a different work area, so it is clamped just like the default.
  return clamp_to_bounds(bounds, x, y, capsule.width, capsule.height);
}

LogicalPoint resolve_reminder_popup_position(const Settings& settings, const LogicalBounds& bounds) {
  const double w = kReminderPopupWidth, h = kReminderPopupHeight;
  const double x_right = bounds.right() - w - kPresetSide;
  const double x_left = bounds.left() + kPresetSide;
  const double x_center = bounds.left() + (bounds.width - w) * 0.5;
  const double y_top = bounds.top() + kPresetTop;
  const double y_bottom = bounds.bottom() - h - kPresetBottom;

  const std::string& preset = settings.reminder_position;
  // Top right is the fallback: an unknown preset, or "custom" without both coordinates, keeps
  // these values.
  double x = x_right, y = y_top;
  if (preset == "top-left") {
    x = x_left;
  } else if (preset == "top-center") {
    x = x_center;
  } else if (preset == "bottom-left") {
    x = x_left;
    y = y_bottom;
  } else if (preset == "bottom-right") {
    y = y_bottom;
  } else if (preset == "custom" && settings.reminder_x && settings.reminder_y) {
    x = *settings.reminder_x;
    y = *settings.reminder_y;
  }
  return clamp_to_bounds(bounds, x, y, w, h);
}

Placement place_reminder_popup_preview(const Settings& settings, const LogicalBounds& bounds) {
  const CapsuleSize capsule = capsule_dimensions(settings.capsule_size);
  const LogicalPoint c = preview_capsule_position(settings, bounds, capsule);
  const double w = kReminderPopupWidth, h = kReminderPopupHeight;
  // Centres the popup on the capsule: a capsule 200 wide at x = 500 gives 500 + (200 - 348) * 0.5
  // = 426.
  const double x = c.x + (capsule.width - w) * 0.5;
  const double y = c.y + (capsule.height - h) * 0.5;

  const std::string& edge = settings.capsule_dock_edge;
  if (edge == "top") return {{docked_top_x(bounds, x, w), bounds.top() + kDockedTopOffset}, w, h, edge};
  if (edge == "right") {
    // On a work area narrower than the popup, the left margin wins: a width of 300 from 0 would
    // give -50, so x becomes 2.
    const double right_x = std::max(bounds.right() - w - kDockedSide, bounds.left() + kDockedSide);
    return {{right_x, docked_side_y(bounds, y, h)}, w, h, edge};
  }
  if (edge == "left") return {{bounds.left() + kDockedSide, docked_side_y(bounds, y, h)}, w, h, edge};
  return {clamp_to_bounds(bounds, x, y, w, h), w, h, "none"};
}

std::string nearer_side(const LogicalBounds& bounds, double x, double width) {
  // Compares the gaps on both sides: between 0 and 1000, a 200-wide capsule at 400 has 400 on each
  // side, and <= picks the left.
  return std::abs(x - bounds.left()) <= std::abs(bounds.right() - (x + width)) ? "left" : "right";
}

Placement place_capsule_preview(const Settings& settings, const LogicalBounds& bounds,
                                const std::string& kind, const std::string& capsule_size) {
  const CapsuleSize capsule = capsule_dimensions(capsule_size);
  const LogicalPoint c = preview_capsule_position(settings, bounds, capsule);
  // Every other kind keeps the capsule's own position; the stored edge is passed along without
  // moving the preview to it.
  if (kind != "edge_peek") return {c, capsule.width, capsule.height, settings.capsule_dock_edge};

  const double w = capsule.width, h = capsule.height + kEdgePeekExtraHeight;
  const std::string& stored = settings.capsule_dock_edge;
  const bool docked = stored == "top" || stored == "right" || stored == "left";
  // A peek needs an edge to sit on, so an undocked capsule gets the side nearer to its clamped
  // position.
  const std::string edge = docked ? stored : nearer_side(bounds, c.x, w);
  if (edge == "top") return {{docked_top_x(bounds, c.x, w), bounds.top() + kDockedTopOffset}, w, h, edge};
  const double y = docked_side_y(bounds, c.y, h);
  if (edge == "right") return {{bounds.right() - w - kDockedSide, y}, w, h, edge};
  return {{bounds.left() + kDockedSide, y}, w, h, edge};
}

LogicalPoint quick_capture_position(const LogicalBounds& bounds) {
  // A 1440 by 900 work area at the origin gives x = (1440 - 520) * 0.5 = 460 and y = 180.
  return {bounds.left() + (bounds.width - kQuickCaptureWidth) * 0.5, bounds.top() + 0.2 * bounds.height};
}

}  // namespace qm::window
