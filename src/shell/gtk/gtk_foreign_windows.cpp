/*
 * Lists the top-level windows on the X display and asks the window manager to bring one to the
 * front. Both public calls hand a lambda to the main thread and wait for its answer. Listing
 * collects the window ids first, then reads title, class and process id of each, mostly through
 * one shared property reader. The windows belong to other programs and may close at any moment, so
 * both calls do their X work between pushing and popping a GDK error trap.
 */
#include "shell/gtk/gtk_plugins.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <optional>

namespace qm::shell::gtk {
namespace {

// One property of a window as raw items; empty when absent.
std::vector<unsigned char> window_property(Display* d, Window w, Atom property, Atom type, int& format,
                                           unsigned long& count) {
  Atom actual = None;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  count = 0;
  // The length counts four-byte units, so at most 256 KiB are read. A property of another type
  // than asked for comes back with count 0, so callers test format and count before they touch an
  // item.
  if (XGetWindowProperty(d, w, property, 0, 1 << 16, False, type, &actual, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    count = 0;
    return {};
  }
  // Xlib hands over format 32 items as longs, whatever the width of a long: three window ids take
  // 3 * 8 = 24 bytes on 64-bit Linux, not 12. Callers read them back as longs for the same reason.
  const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
  std::vector<unsigned char> out(data, data + count * unit);
  XFree(data);
  return out;
}

std::vector<Window> client_windows(Display* d) {
  int format = 0;
  unsigned long count = 0;
  std::vector<unsigned char> raw = window_property(
      d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, format, count);
  std::vector<Window> out;
  // An empty list falls through to the window tree just as an absent one does.
  if (format == 32 && count > 0) {
    const auto* ids = reinterpret_cast<const long*>(raw.data());
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<Window>(ids[i]));
    return out;
  }
  // No window manager list: the mapped top-level windows.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) != 0 && children != nullptr) {
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes attrs;
      if (XGetWindowAttributes(d, children[i], &attrs) != 0 && attrs.map_state == IsViewable) {
        out.push_back(children[i]);
      }
    }
    XFree(children);
  }
  return out;
}

std::string window_title(Display* d, Window w) {
  int format = 0;
  unsigned long count = 0;
  std::vector<unsigned char> name = window_property(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                                                    XInternAtom(d, "UTF8_STRING", False), format, count);
  if (format == 8 && count > 0) return std::string(name.begin(), name.end());
  // WM_NAME may be stored in one of several text types, hence AnyPropertyType; its bytes are
  // passed on unconverted.
  name = window_property(d, w, XA_WM_NAME, AnyPropertyType, format, count);
  if (format == 8) return std::string(name.begin(), name.end());
  return {};
}

std::optional<std::int64_t> window_pid(Display* d, Window w) {
  int format = 0;
  unsigned long count = 0;
  std::vector<unsigned char> raw =
      window_property(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, format, count);
  // Programs set this property voluntarily: without it the pid stays unset rather than 0.
  if (format != 32 || count == 0) return std::nullopt;
  return static_cast<std::int64_t>(*reinterpret_cast<const long*>(raw.data()));
}

ForeignWindow describe(Display* d, Window w) {
  ForeignWindow out;
  out.id = w;
  out.pid = window_pid(d, w);
  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(d, w, &hint) != 0) {
    if (hint.res_name != nullptr) out.instance = hint.res_name;
    if (hint.res_class != nullptr) out.window_class = hint.res_class;
    // XGetClassHint allocates both strings for the caller, and they are copied by now.
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  out.title = window_title(d, w);
  return out;
}

Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

}  // namespace

X11ForeignWindows::X11ForeignWindows(GtkMainThread& main) : main_(main) {}

Result<std::vector<ForeignWindow>> X11ForeignWindows::list() {
  Result<Result<std::vector<ForeignWindow>>> r =
      main_.invoke_and_wait([]() -> Result<std::vector<ForeignWindow>> {
        Display* d = x_display();
        if (d == nullptr) return err("no X11 display");
        GdkDisplay* gdk = gdk_display_get_default();
        // Windows of other programs may vanish while we read them.
        gdk_x11_display_error_trap_push(gdk);
        std::vector<ForeignWindow> out;
        for (Window w : client_windows(d)) out.push_back(describe(d, w));
        gdk_x11_display_error_trap_pop_ignored(gdk);
        return out;
      });
  // The outer result tells whether the main thread ran the lambda, the inner one what the lambda
  // answered.
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status X11ForeignWindows::activate(std::uint64_t id) {
  Result<Status> r = main_.invoke_and_wait([id]() -> Status {
    Display* d = x_display();
    if (d == nullptr) return err("no X11 display");
    GdkDisplay* gdk = gdk_display_get_default();
    const auto w = static_cast<Window>(id);
    gdk_x11_display_error_trap_push(gdk);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked for by a pager-like tool on the user's behalf
    // Window managers may compare this time with the latest user action to turn down stale focus
    // requests.
    event.xclient.data.l[1] = static_cast<long>(gdk_x11_display_get_user_time(gdk));
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Without a window manager nobody answers the request: raise it ourselves.
    XRaiseWindow(d, w);
    XFlush(d);
    // Popping waits until the server has handled the requests, so a late error still shows here.
    // The message itself is sent to the root window; a stale id fails in XRaiseWindow.
    if (gdk_x11_display_error_trap_pop(gdk) != 0) return err("the window is gone");
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

}  // namespace qm::shell::gtk
