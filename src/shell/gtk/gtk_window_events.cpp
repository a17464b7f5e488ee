#include "shell/gtk/gtk_window_events.h"

#include "shell/gtk/gtk_surface.h"
#include "shell/gtk/gtk_window_presence.h"
#include "shell/gtk/gtk_windows.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <chrono>
#include <string>

namespace qm::shell::gtk {
namespace {

// Where the X input focus is: on this window (or a child of it, like the focus child GDK gives
// a toplevel) or elsewhere. Windows of other clients may vanish meanwhile, hence the trap.
bool focus_within(Display* display, ::Window self) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  for (int depth = 0; depth < 8 && focus != 0 && focus != PointerRoot; ++depth) {
    if (focus == self) return true;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

// GTK reports a key grab (a global shortcut, a menu) as a focus loss too; the X input focus then
// stays with the window, while a real loss moves it elsewhere.
bool input_focus_is_in(GtkWindow* w) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return false;
  GdkDisplay* display = gdk_window_get_display(gdk);
  gdk_x11_display_error_trap_push(display);
  const bool within = focus_within(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk));
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  return within && !failed;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* v = static_cast<View*>(data);
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(v->window, &x, &y);
  gtk_window_get_size(v->window, &w, &h);
  const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v->window));
  const Position p{x * s, y * s};
  const Size sz{w * s, h * s};
  const bool answers = v->asked.report(p, sz, std::chrono::steady_clock::now());
  if (!(p == v->last_position)) {
    v->last_position = p;
    note_place(*v, p);
    fire_window_event(*v, {WindowEventKind::Moved, v->label, p, sz, false, answers});
  }
  if (!(sz == v->last_size)) {
    v->last_size = sz;
    fire_window_event(*v, {WindowEventKind::Resized, v->label, p, sz, false, answers});
  }
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* v = static_cast<View*>(data);
  fire_window_event(*v, {WindowEventKind::Focused, v->label, {}, {}});
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto* v = static_cast<View*>(data);
  fire_window_event(*v, {WindowEventKind::Unfocused, v->label, {}, {}, input_focus_is_in(v->window)});
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* v = static_cast<View*>(data);
  fire_window_event(*v, {WindowEventKind::CloseRequested, v->label, {}, {}});
  if (!v->hide_on_close) return FALSE;  // the close goes ahead
  hide_window(*v);
  return TRUE;
}

gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
  apply_input_shape(*static_cast<View*>(data));
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* v = static_cast<View*>(data);
  const std::string label = v->label;
  v->owner->forget(label);
}

}  // namespace

void fire_window_event(View& view, const WindowEvent& event) {
  const auto handlers = view.handlers;  // a handler may add another
  for (const auto& h : handlers) {
    try {
      h(event);
    } catch (...) {
      g_printerr("quillmere: a window event handler failed\n");
    }
  }
}

void connect_window_signals(View& view) {
  auto* widget = GTK_WIDGET(view.window);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), &view);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus_in), &view);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus_out), &view);
  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), &view);
  g_signal_connect(widget, "map-event", G_CALLBACK(on_map), &view);
  g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), &view);
}

}  // namespace qm::shell::gtk
