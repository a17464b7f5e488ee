#pragma once

#include "shell/ports/window_host.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::window {

// A work area in logical points; y grows downward from the top-left of the main screen.
struct LogicalBounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double right() const { return x + width; }
  double top() const { return y; }
  double bottom() const { return y + height; }
  bool operator==(const LogicalBounds&) const = default;
};

struct LogicalPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPoint&) const = default;
};

struct CapsuleDock {
  std::string edge;  // "left", "right", "top" or "none"
  double x = 0;
  double y = 0;
  bool operator==(const CapsuleDock&) const = default;
};

struct CapsuleSize {
  double width = 0;
  double height = 0;
  bool operator==(const CapsuleSize&) const = default;
};

// Where a docked capsule sits below the work area's top.
inline constexpr double kDockedTopOffset = 28;

// The work area of the window's monitor, else the primary one's, else a 1440 x 900 screen.
LogicalBounds primary_logical_bounds(shell::WindowHost& windows, const std::string& label);
// The same rule for a monitor already read (none: the fallback screen).
LogicalBounds logical_bounds_of(const std::optional<shell::Monitor>& monitor);

// The top-left corner at which a window of that size stays inside the work area, with margins
// of 12 points at the sides and the bottom and 36 at the top.
LogicalPoint clamp_to_bounds(const LogicalBounds& bounds, double x, double y, double width, double height);

// Whether a capsule with its top-left corner at (x, y) touches an edge, and where it snaps.
CapsuleDock resolve_capsule_dock(const LogicalBounds& bounds, double x, double y, double width,
                                 double height);

// "compact" 240 x 30, "large" 340 x 40, anything else 280 x 34 (exact, case-sensitive).
CapsuleSize capsule_dimensions(const std::string& capsule_size);

// Raised to lo first, then lowered to hi; every range of these rules keeps hi >= lo itself.
double clamp_into(double value, double lo, double hi);

// Nearest whole number, halves away from zero, saturated to the signed 32-bit range.
std::int32_t round_to_i32(double value);

// Places a capsule of that size at (x, y) as its dock edge says: the side docks 2 points inside
// the edge with y kept between the docked-top line and 8 points above the bottom; the top dock
// on the docked-top line with x 4 points inside the sides; any other edge clamps to the bounds.
LogicalPoint place_on_dock_edge(const LogicalBounds& bounds, const std::string& edge, double x, double y,
                                double width, double height);

}  // namespace qm::window
