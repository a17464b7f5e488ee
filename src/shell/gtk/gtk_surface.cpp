#include "shell/gtk/gtk_surface.h"

#include "shell/gtk/gl_policy.h"
#include "shell/gtk/gtk_web_view.h"

namespace qm::shell::gtk {

// Without GL compositing WebKit blends each update over the view's last pixels, so whatever a
// page stops drawing on a clear ground stays on screen: only accelerated views are translucent.
bool is_translucent(const View& view) {
  return view.transparent && hardware_acceleration_policy() != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER &&
         gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(view.window)));
}

// Sets the page's root attribute data-window-surface, now or as soon as the root exists.
std::string surface_script(bool translucent) {
  return std::string(
             "(function () {\n"
             "  var surface = '") +
         (translucent ? "translucent" : "opaque") +
         "';\n"
         "  var set = function () {\n"
         "    if (!document.documentElement) return false;\n"
         "    document.documentElement.setAttribute('data-window-surface', surface);\n"
         "    return true;\n"
         "  };\n"
         "  if (!set()) document.addEventListener('readystatechange', set, { once: true });\n"
         "})();\n";
}

void apply_surface(View& view) {
  auto* widget = GTK_WIDGET(view.window);
  const bool translucent = is_translucent(view);
  GdkScreen* screen = gtk_widget_get_screen(widget);
  GdkVisual* visual = translucent ? gdk_screen_get_rgba_visual(screen) : gdk_screen_get_system_visual(screen);
  if (visual != nullptr) gtk_widget_set_visual(widget, visual);
  gtk_widget_set_app_paintable(widget, translucent);
  if (view.web != nullptr && view.transparent) {
    // Without a compositor, clear pixels show as black: paint the page on an opaque ground.
    const GdkRGBA ground = translucent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
    webkit_web_view_set_background_color(view.web, &ground);
  }
}

void resurface(View& view) {
  if (!view.transparent) return;
  auto* widget = GTK_WIDGET(view.window);
  const bool was_visible = gtk_widget_get_visible(widget);
  int x = 0, y = 0;
  gtk_window_get_position(view.window, &x, &y);
  // A realized window keeps its visual: it is made again with the new one.
  if (was_visible) gtk_widget_hide(widget);
  if (gtk_widget_get_realized(widget)) gtk_widget_unrealize(widget);
  apply_surface(view);
  install_page_scripts(view);
  const std::string set = surface_script(is_translucent(view));
  webkit_web_view_evaluate_javascript(view.web, set.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (was_visible) {
    gtk_window_move(view.window, x, y);
    gtk_widget_show(widget);
  }
}

void apply_input_shape(View& view) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (gdk == nullptr) return;
  if (view.ignore_cursor) {
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

}  // namespace qm::shell::gtk
