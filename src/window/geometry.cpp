/*
 * Turns monitors into work areas in logical points and fits windows into them. Only
 * primary_logical_bounds asks the window host; the rest is plain arithmetic on its arguments.
 * resolve_capsule_dock picks an edge from a position, while place_on_dock_edge starts from a known
 * edge, and both use the same helpers so a docked capsule lands alike either way.
 */
#include "window/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::window {
namespace {

constexpr double kSideMargin = 12;
constexpr double kTopMargin = 36;
constexpr double kSnapDistance = 24;
constexpr double kSnapInset = 2;
constexpr double kFloatInset = 4;
constexpr double kBottomInset = 8;

const LogicalBounds kFallbackScreen{0, 0, 1440, 900};

// On a 900-point-high area a 34-point capsule may go down to 900 - 34 - 8 = 858. If the area is
// too short, the inner max lifts the upper limit to lo and the top line wins.
double dock_y(const LogicalBounds& b, double y, double height) {
  const double lo = b.top() + kDockedTopOffset;
  return clamp_into(y, lo, std::max(b.bottom() - height - kBottomInset, lo));
}

double dock_x(const LogicalBounds& b, double x, double width) {
  const double lo = b.left() + kFloatInset;
  return clamp_into(x, lo, std::max(b.right() - width - kFloatInset, lo));
}

// A capsule wider than the area keeps its left inset and overflows on the right.
double right_dock_x(const LogicalBounds& b, double width) {
  return std::max(b.right() - width - kSnapInset, b.left() + kSnapInset);
}

}  // namespace

double clamp_into(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

std::int32_t round_to_i32(double value) {
  const double r = std::round(value);  // halves away from zero
  // NaN would fail both range checks below and reach the cast, which is undefined for it;
  // out-of-range values are caught before the cast for the same reason.
  if (std::isnan(r)) return 0;
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(r);
}

LogicalBounds logical_bounds_of(const std::optional<shell::Monitor>& monitor) {
  if (!monitor) return kFallbackScreen;
  const double s = monitor->scale_factor > 0 ? monitor->scale_factor : 1.0;
  const shell::Rect& work = monitor->work_area;
  // An empty work area gives way to the full monitor bounds. At scale 2, 2880 x 1800 becomes 1440
  // x 900.
  const shell::Rect& area = (work.size.width / s > 0 && work.size.height / s > 0) ? work : monitor->bounds;
  return LogicalBounds{area.position.x / s, area.position.y / s, area.size.width / s, area.size.height / s};
}

LogicalBounds primary_logical_bounds(shell::WindowHost& windows, const std::string& label) {
  if (auto current = windows.read(label); current && current->monitor) {
    return logical_bounds_of(*current->monitor);
  }
  if (auto primary = windows.primary_monitor(); primary && *primary) {
    return logical_bounds_of(*primary);
  }
  return kFallbackScreen;
}

LogicalPoint clamp_to_bounds(const LogicalBounds& b, double x, double y, double width, double height) {
  const double x_lo = b.left() + kSideMargin;
  const double y_lo = b.top() + kTopMargin;
  return LogicalPoint{clamp_into(x, x_lo, std::max(b.right() - width - kSideMargin, x_lo)),
                      clamp_into(y, y_lo, std::max(b.bottom() - height - kSideMargin, y_lo))};
}

CapsuleDock resolve_capsule_dock(const LogicalBounds& b, double x, double y, double width, double height) {
  // Distances are absolute, so a capsule pushed slightly past an edge still snaps. Ties go to
  // left, then right, then top: at (10, 40) on the fallback screen, left is 10 away and top 12,
  // giving "left" at (2, 40).
  const double d_left = std::abs(x - b.left());
  const double d_right = std::abs(b.right() - (x + width));
  const double d_top = std::abs(y - (b.top() + kDockedTopOffset));
  if (d_left <= kSnapDistance && d_left <= d_right && d_left <= d_top) {
    return {"left", b.left() + kSnapInset, dock_y(b, y, height)};
  }
  if (d_right <= kSnapDistance && d_right <= d_top) {
    return {"right", right_dock_x(b, width), dock_y(b, y, height)};
  }
  if (d_top <= kSnapDistance) return {"top", dock_x(b, x, width), b.top() + kDockedTopOffset};
  return {"none", dock_x(b, x, width), dock_y(b, y, height)};
}

CapsuleSize capsule_dimensions(const std::string& capsule_size) {
  if (capsule_size == "compact") return {240, 30};
  if (capsule_size == "large") return {340, 40};
  return {280, 34};
}

LogicalPoint place_on_dock_edge(const LogicalBounds& b, const std::string& edge, double x, double y,
                                double width, double height) {
  if (edge == "left") return {b.left() + kSnapInset, dock_y(b, y, height)};
  if (edge == "right") return {right_dock_x(b, width), dock_y(b, y, height)};
  if (edge == "top") return {dock_x(b, x, width), b.top() + kDockedTopOffset};
  // Uses the wider margins of clamp_to_bounds, not those of dock_x and dock_y.
  return clamp_to_bounds(b, x, y, width, height);
}

}  // namespace qm::window
