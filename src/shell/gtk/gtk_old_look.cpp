#include "shell/gtk/gtk_old_look.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#undef Status

namespace qm::shell::gtk {
namespace {

// The window's X background becomes a copy of what the screen shows at its new frame now. The
// window manager applies a new frame in steps (the new size where the window stands, then the
// move); every area those steps expose is painted by the X server from this copy at once,
// before any client draws, and GTK paints nothing over it until the page is ready.
void ground_on_screen_copy(Display* display, Window window, int depth, Rect frame) {
  const int width = static_cast<int>(frame.size.width), height = static_cast<int>(frame.size.height);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen{};
  // A translucent window's depth is not the screen's: its new area is clear, which shows the
  // screen below as it was.
  if (width <= 0 || height <= 0 || !XGetWindowAttributes(display, root, &screen) || screen.depth != depth) {
    XSetWindowBackgroundPixmap(display, window, None);
    return;
  }
  const Pixmap copy = XCreatePixmap(display, window, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), static_cast<unsigned>(depth));
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;
  GC gc = XCreateGC(display, copy, GCSubwindowMode, &values);
  XCopyArea(display, root, copy, gc, static_cast<int>(frame.position.x), static_cast<int>(frame.position.y),
            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, window, copy);
  XFreePixmap(display, copy);  // the window holds it
}

int bit_gravity_for(OldPixelsStay old_pixels) {
  switch (old_pixels) {
    case OldPixelsStay::at_top:
      return NorthWestGravity;
    case OldPixelsStay::at_bottom:
      return SouthWestGravity;
    case OldPixelsStay::nowhere:
      return ForgetGravity;
  }
  return NorthWestGravity;
}

}  // namespace

void keep_old_look(View& view, Rect frame, OldPixelsStay old_pixels) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return;
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  const Window window = GDK_WINDOW_XID(gdk);
  XWindowAttributes own{};
  if (!XGetWindowAttributes(display, window, &own)) return;
  ground_on_screen_copy(display, window, own.depth, frame);
  // The old pixels keep their place on screen: against the edge that stays. The window stays at
  // the top of the manager's frame: the frame's first step, the new size where the window stands,
  // then shows the pill where it was, not the frame's empty ground.
  XSetWindowAttributes keep{};
  keep.bit_gravity = bit_gravity_for(old_pixels);
  XChangeWindowAttributes(display, window, CWBitGravity, &keep);
  if (!view.held_for_size) {
    view.held_for_size = true;
    view.bit_gravity_before_hold = own.bit_gravity;
    gdk_window_freeze_updates(gdk);
  }
}

void end_old_look(View& view) {
  if (!view.held_for_size) return;
  view.held_for_size = false;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return;
  gdk_window_thaw_updates(gdk);
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  // GDK makes its windows without a background.
  XSetWindowAttributes plain{};
  plain.background_pixmap = None;
  plain.bit_gravity = view.bit_gravity_before_hold;
  XChangeWindowAttributes(display, GDK_WINDOW_XID(gdk), CWBackPixmap | CWBitGravity, &plain);
}

}  // namespace qm::shell::gtk
