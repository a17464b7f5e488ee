#include "shell/gtk/gtk_window_presence.h"

#include "shell/gtk/gtk_first_frame.h"

namespace qm::shell::gtk {
namespace {

// A window mapped again is placed anew by the window manager unless it asks for a place, and a
// minimised one stays unmapped until it is brought back.
void back_to_its_place(View& v) {
  auto* widget = GTK_WIDGET(v.window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0) {
    gtk_window_deiconify(v.window);
  }
  if (gtk_widget_get_visible(widget) || !v.place) return;
  gtk_window_move(v.window, static_cast<int>(v.place->x), static_cast<int>(v.place->y));
}

}  // namespace

Position believed_place(View& v, Position reported) {
  if (!gtk_widget_get_mapped(GTK_WIDGET(v.window)) && v.place) return *v.place;
  // Until the manager answers a request, the window is where it was asked to go.
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
  const Position at = v.asked.position(reported);
  return {at.x / s, at.y / s};
}

void note_place(View& v, Position reported) {
  if (gtk_widget_get_mapped(GTK_WIDGET(v.window))) v.place = believed_place(v, reported);
}

void show_window(View& v) {
  back_to_its_place(v);
  if (!v.drawn) {
    show_veiled(v, gtk_window_get_focus_on_map(v.window));
    return;
  }
  gtk_widget_show(GTK_WIDGET(v.window));
}

void hide_window(View& v) {
  v.focus_pending = false;
  gtk_widget_hide(GTK_WIDGET(v.window));
}

void focus_window(View& v) {
  back_to_its_place(v);
  if (!v.drawn) {
    // The keyboard goes to it once it can be seen.
    show_veiled(v, false);
    v.focus_pending = true;
    return;
  }
  gtk_window_present_with_time(v.window, gtk_get_current_event_time());
}

void raise_without_focus(View& v) {
  back_to_its_place(v);
  auto* widget = GTK_WIDGET(v.window);
  if (!v.drawn) {
    show_veiled(v, false);
  } else if (!gtk_widget_get_visible(widget)) {
    // Mapping it must not move the focus to it.
    const bool focus_on_map = gtk_window_get_focus_on_map(v.window);
    gtk_window_set_focus_on_map(v.window, FALSE);
    gtk_widget_show(widget);
    gtk_window_set_focus_on_map(v.window, focus_on_map);
  }
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) gdk_window_raise(gdk);
}

}  // namespace qm::shell::gtk
