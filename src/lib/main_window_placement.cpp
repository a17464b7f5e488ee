/*
 * Places the main window near the top right corner of the work area and shows it. Sizes and
 * positions are in logical points, so the monitor's physical work area is divided by its scale
 * factor first.
 */
#include "lib/main_window_placement.h"

namespace qm {
namespace {

constexpr const char* kMainLabel = "main";
constexpr double kPanelRightMargin = 24;
constexpr double kPanelTopMargin = 52;

// The work area in logical points: the window's monitor, else the primary one, else a
// 1440 x 900 screen at the origin.
shell::Rect logical_work_area(shell::WindowHost& windows) {
  std::optional<shell::Monitor> monitor;
  if (auto current = windows.current_monitor(kMainLabel); current && *current) monitor = *current;
  if (!monitor) {
    if (auto primary = windows.primary_monitor(); primary && *primary) monitor = *primary;
  }
  if (!monitor) return shell::Rect{{0, 0}, {1440, 900}};
  // A scale factor of zero or less counts as 1, which keeps the divisions below valid.
  const double scale = monitor->scale_factor > 0 ? monitor->scale_factor : 1.0;
  const shell::Rect& area = monitor->work_area;
  // At scale 2, a work area of 2880 x 1800 pixels becomes 1440 x 900 points.
  return shell::Rect{{area.position.x / scale, area.position.y / scale},
                     {area.size.width / scale, area.size.height / scale}};
}

// The size configured for the main window, or 460 x 680 when the configuration does not list it.
shell::Size declared_size(const shell::App& app) {
  for (const shell::WindowConfig& config : app.context().windows) {
    if (config.label == kMainLabel) return config.size;
  }
  return shell::Size{460, 680};
}

}  // namespace

Status show_main_window_as_panel(shell::App& app) {
  shell::WindowHost& windows = app.windows();
  if (!windows.exists(kMainLabel)) return err("main window not found");
  const shell::Size size = declared_size(app);
  const shell::Rect area = logical_work_area(windows);
  // With the 1440 x 900 fallback area and a width of 460, x is 1440 - 460 - 24 = 956 and y is 52.
  const shell::Position place{area.position.x + area.size.width - size.width - kPanelRightMargin,
                              area.position.y + kPanelTopMargin};
  (void)windows.set_size(kMainLabel, size);
  (void)windows.set_position(kMainLabel, place);
  // Shown last, so that the window appears in its place; a failed resize or move does not prevent
  // it.
  return windows.show(kMainLabel);
}

}  // namespace qm
