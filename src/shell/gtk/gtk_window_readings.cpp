/*
 * Reads a window's geometry and monitor from GTK and hands them on in physical pixels; GTK answers
 * in logical points, so lengths are multiplied by a scale factor. read_window takes the raw
 * positions and sizes, then passes them through believed_place and v.asked, so that a request the
 * window manager has yet to answer counts in the result. The helpers must also cope with a window
 * not yet realized, which has no GdkWindow.
 */
#include "shell/gtk/gtk_window_readings.h"

#include "shell/gtk/gtk_window_presence.h"

#include <string>

namespace qm::shell::gtk {
namespace {

// The scale is the monitor's own, not the window's: at scale 2 a work area of 1280 by 700 points
// becomes 2560 by 1400 pixels.
Monitor to_monitor(GdkMonitor* m, int index) {
  GdkRectangle geo{}, work{};
  gdk_monitor_get_geometry(m, &geo);
  gdk_monitor_get_workarea(m, &work);
  const double s = gdk_monitor_get_scale_factor(m);
  const char* model = gdk_monitor_get_model(m);
  Monitor out;
  out.name = model != nullptr ? model : "monitor-" + std::to_string(index);
  out.bounds = {{geo.x * s, geo.y * s}, {geo.width * s, geo.height * s}};
  out.work_area = {{work.x * s, work.y * s}, {work.width * s, work.height * s}};
  out.scale_factor = s;
  return out;
}

// The index serves the fallback name in to_monitor; a monitor missing from the display's list gets
// 0.
int monitor_index(GdkDisplay* d, GdkMonitor* m) {
  for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
    if (gdk_display_get_monitor(d, i) == m) return i;
  }
  return 0;
}

Position outer_position_of(View& v) {
  int x = 0, y = 0;
  gtk_window_get_position(v.window, &x, &y);
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
  return {x * s, y * s};
}

Position inner_position_of(View& v) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
  int x = 0, y = 0;
  if (gdk != nullptr) {
    // This is the corner of the client area, inside any frame the manager drew. The fallback below
    // equals outer_position_of, so an unrealized window shows no offset between the two.
    gdk_window_get_origin(gdk, &x, &y);
  } else {
    gtk_window_get_position(v.window, &x, &y);
  }
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
  return {x * s, y * s};
}

Size outer_size_of(View& v) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
  // Frame extents take in the manager's decorations, which a window off screen may not have; until
  // it is mapped the outer size equals the inner one.
  if (gdk != nullptr && gtk_widget_get_mapped(GTK_WIDGET(v.window))) {
    GdkRectangle r{};
    gdk_window_get_frame_extents(gdk, &r);
    return {r.width * s, r.height * s};
  }
  int w = 0, h = 0;
  gtk_window_get_size(v.window, &w, &h);
  return {w * s, h * s};
}

Size inner_size_of(View& v) {
  int w = 0, h = 0;
  gtk_window_get_size(v.window, &w, &h);
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
  return {w * s, h * s};
}

std::optional<Monitor> monitor_of(View& v) {
  GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(v.window));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
  GdkMonitor* m = nullptr;
  if (gdk != nullptr) {
    m = gdk_display_get_monitor_at_window(d, gdk);
  } else {
    int x = 0, y = 0;
    gtk_window_get_position(v.window, &x, &y);
    m = gdk_display_get_monitor_at_point(d, x, y);
  }
  if (m == nullptr) return std::nullopt;
  return to_monitor(m, monitor_index(d, m));
}

}  // namespace

WindowReading read_window(View& v) {
  WindowReading r;
  r.scale_factor = static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(v.window)));
  const Position frame = outer_position_of(v), inner = inner_position_of(v);
  const Position place = believed_place(v, frame);
  // believed_place answers in points, so the scale is applied again. At scale 2, a place of y 200
  // gives an outer y of 400; with the frame read at y 100 and the client at y 160, the inner y is
  // 460.
  r.outer_position = {place.x * r.scale_factor, place.y * r.scale_factor};
  // The client's origin lies as far from its place as it does from the frame's.
  r.inner_position = {r.outer_position.x + inner.x - frame.x, r.outer_position.y + inner.y - frame.y};
  r.outer_size = v.asked.size(outer_size_of(v));
  r.inner_size = v.asked.size(inner_size_of(v));
  r.visible = gtk_widget_get_visible(GTK_WIDGET(v.window));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
  // A minimised window counts as unmapped here, while r.visible can still be true for it.
  r.mapped = gtk_widget_get_mapped(GTK_WIDGET(v.window)) && gdk != nullptr &&
             (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) == 0;
  r.monitor = monitor_of(v);
  return r;
}

std::optional<Monitor> primary_monitor_now() {
  GdkDisplay* d = gdk_display_get_default();
  if (d == nullptr) return std::nullopt;
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (m == nullptr && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
  if (m == nullptr) return std::nullopt;
  return to_monitor(m, monitor_index(d, m));
}

}  // namespace qm::shell::gtk
