#pragma once

// Where the reminder popup, the capsule preview and the quick-capture window go on a work area.
// Pure rules: no window is touched here.

#include "db/settings.h"
#include "window/geometry.h"

#include <string>

namespace qm::window {

inline constexpr double kReminderPopupWidth = 348;
inline constexpr double kReminderPopupHeight = 54;
inline constexpr double kQuickCaptureWidth = 520;
inline constexpr double kQuickCaptureHeight = 180;
inline constexpr double kQuickCaptureExpandedHeight = 280;
// An edge peek shows the capsule this much taller.
inline constexpr double kEdgePeekExtraHeight = 40;

struct Placement {
  LogicalPoint position;
  double width = 0;
  double height = 0;
  std::string dock_edge;  // "top", "left", "right", "none", or the stored edge for a size preview
  bool operator==(const Placement&) const = default;
};

// The capsule's top-left where the main window's capsule mode puts it before docking: the
// stored position when both coordinates are stored, else the capsule mode's default, kept
// inside the work area.
LogicalPoint preview_capsule_position(const Settings& settings, const LogicalBounds& bounds,
                                      const CapsuleSize& capsule);

// The real reminder's place: one of the presets, or the remembered custom position.
LogicalPoint resolve_reminder_popup_position(const Settings& settings, const LogicalBounds& bounds);

// A reminder preview sits on the capsule, at its docked edge when it has one.
Placement place_reminder_popup_preview(const Settings& settings, const LogicalBounds& bounds);

// The nearer side of the work area for a capsule at x of that width; a tie goes to the left.
std::string nearer_side(const LogicalBounds& bounds, double x, double width);

// The capsule preview for a payload's kind and capsule size.
Placement place_capsule_preview(const Settings& settings, const LogicalBounds& bounds,
                                const std::string& kind, const std::string& capsule_size);

// Centred, a fifth down the work area; not clamped.
LogicalPoint quick_capture_position(const LogicalBounds& bounds);

}  // namespace qm::window
