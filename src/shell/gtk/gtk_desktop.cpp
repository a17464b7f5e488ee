#include "shell/gtk/gtk_plugins.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <unistd.h>

namespace qm::shell::gtk {
namespace {

constexpr auto kClipboardTimeout = std::chrono::seconds(2);
constexpr int kBusTimeoutMs = 500;

using TextPromise = std::promise<std::string>;

GdkAtom utf8_target() { return gdk_atom_intern_static_string("UTF8_STRING"); }

// The bytes as the owner sent them, NULs included; none when it does not offer the target.
std::optional<std::string> selection_bytes(GtkSelectionData* data) {
  if (data == nullptr || gtk_selection_data_get_length(data) < 0) return std::nullopt;
  const guchar* bytes = gtk_selection_data_get_data(data);
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(gtk_selection_data_get_length(data)));
}

void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<std::shared_ptr<TextPromise>> holder(static_cast<std::shared_ptr<TextPromise>*>(data));
  (*holder)->set_value(text != nullptr ? text : "");
}

// UTF8_STRING is read raw: GTK's own text reading drops text that is not valid UTF-8 and stops at
// a NUL. Owners that offer no UTF8_STRING go through GTK's conversions (STRING is Latin-1).
void on_clipboard_utf8(GtkClipboard* clipboard, GtkSelectionData* data, gpointer holder) {
  if (std::optional<std::string> bytes = selection_bytes(data)) {
    std::unique_ptr<std::shared_ptr<TextPromise>> owned(static_cast<std::shared_ptr<TextPromise>*>(holder));
    (*owned)->set_value(std::move(*bytes));
    return;
  }
  gtk_clipboard_request_text(clipboard, on_clipboard_text, holder);
}

GVariant* call_login1(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                      GVariant* args, const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.login1", path, interface, method, args,
                                                G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                kBusTimeoutMs, nullptr, &error);
  g_clear_error(&error);
  return reply;
}

// This process's login session object, none when logind does not know it.
std::optional<std::string> session_path(GDBusConnection* bus) {
  GVariant* reply = nullptr;
  if (const char* id = g_getenv("XDG_SESSION_ID"); id != nullptr && *id != '\0') {
    reply = call_login1(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSession",
                        g_variant_new("(s)", id), "(o)");
  }
  if (reply == nullptr) {
    reply = call_login1(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSessionByPID",
                        g_variant_new("(u)", static_cast<guint32>(getpid())), "(o)");
  }
  if (reply == nullptr) return std::nullopt;
  const char* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  std::string out = path;
  g_variant_unref(reply);
  return out;
}

std::optional<bool> bool_property(GVariant* properties, const char* name) {
  GVariant* value = g_variant_lookup_value(properties, name, G_VARIANT_TYPE_BOOLEAN);
  if (value == nullptr) return std::nullopt;
  const bool out = g_variant_get_boolean(value) != FALSE;
  g_variant_unref(value);
  return out;
}

// Locked while logind hints the lock, or while the session is not the active one on its seat;
// none when logind has no session for us (no system bus, no logind, a session it does not know).
std::optional<bool> session_locked() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  g_clear_error(&error);
  if (bus == nullptr) return std::nullopt;
  std::optional<bool> locked;
  if (std::optional<std::string> path = session_path(bus)) {
    locked = false;
    GVariant* reply = call_login1(bus, path->c_str(), "org.freedesktop.DBus.Properties", "GetAll",
                                  g_variant_new("(s)", "org.freedesktop.login1.Session"), "(a{sv})");
    if (reply != nullptr) {
      GVariant* properties = g_variant_get_child_value(reply, 0);
      locked = bool_property(properties, "LockedHint").value_or(false) ||
               !bool_property(properties, "Active").value_or(true);
      g_variant_unref(properties);
      g_variant_unref(reply);
    }
  }
  g_object_unref(bus);
  return locked;
}

// The session's screen saver on the session bus; none when no screen saver service answers.
std::optional<bool> screen_saver_active() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  g_clear_error(&error);
  if (bus == nullptr) return std::nullopt;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                  "org.freedesktop.ScreenSaver", "GetActive", nullptr, G_VARIANT_TYPE("(b)"),
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, &error);
  g_clear_error(&error);
  g_object_unref(bus);
  if (reply == nullptr) return std::nullopt;
  gboolean active = FALSE;
  g_variant_get(reply, "(b)", &active);
  g_variant_unref(reply);
  return active != FALSE;
}

}  // namespace

GtkClipboardReader::GtkClipboardReader(GtkMainThread& main) : main_(main) {}

Result<std::string> GtkClipboardReader::read_text() {
  if (main_.is_main_thread()) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, utf8_target());
    std::optional<std::string> bytes = selection_bytes(data);
    if (data != nullptr) gtk_selection_data_free(data);
    if (bytes) return std::move(*bytes);
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
  }
  auto promise = std::make_shared<TextPromise>();
  std::future<std::string> answer = promise->get_future();
  main_.post([promise] {
    gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8_target(),
                                   on_clipboard_utf8, new std::shared_ptr<TextPromise>(promise));
  });
  if (answer.wait_for(kClipboardTimeout) != std::future_status::ready) return std::string();
  return answer.get();
}

XdgUrlOpener::XdgUrlOpener(ProcessRunner& processes) : processes_(processes) {}

Status XdgUrlOpener::open_url(const std::string& url) { return processes_.spawn_detached({"xdg-open", url}); }

LogindScreenProbe::LogindScreenProbe() = default;

LogindScreenProbe::~LogindScreenProbe() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

void* LogindScreenProbe::display() {
  if (!display_tried_) {
    display_tried_ = true;
    display_ = XOpenDisplay(nullptr);
  }
  return display_;
}

bool LogindScreenProbe::x_screen_saver_on() {
  auto* d = static_cast<Display*>(display());
  int event_base = 0, error_base = 0;
  if (d == nullptr || !XScreenSaverQueryExtension(d, &event_base, &error_base)) return false;
  XScreenSaverInfo info{};
  if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), &info) == 0) return false;
  return info.state == ScreenSaverOn;
}

bool LogindScreenProbe::display_asleep() {
  auto* d = static_cast<Display*>(display());
  if (d == nullptr) return false;
  int event_base = 0, error_base = 0;
  if (!DPMSQueryExtension(d, &event_base, &error_base)) return false;
  CARD16 level = 0;
  BOOL enabled = False;
  if (!DPMSInfo(d, &level, &enabled) || !enabled) return false;
  return level != DPMSModeOn;
}

Result<ScreenState> LogindScreenProbe::probe() {
  std::lock_guard lock(mutex_);
  ScreenState state;
  state.display_asleep = display_asleep();
  // An asleep display counts as locked whatever the session says. Without a logind session the
  // session's screen saver tells, and without a screen saver service the X server's own.
  if (state.display_asleep) return state;
  std::optional<bool> locked = session_locked();
  if (!locked) locked = screen_saver_active();
  state.locked = locked ? *locked : x_screen_saver_on();
  return state;
}

}  // namespace qm::shell::gtk
