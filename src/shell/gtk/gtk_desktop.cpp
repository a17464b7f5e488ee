#include "shell/gtk/gtk_plugins.h"

#include <gio/gio.h>

namespace qm::shell::gtk {

GtkClipboardReader::GtkClipboardReader(GtkMainThread& main) : main_(main) {}

Result<std::string> GtkClipboardReader::read_text() {
  return main_.invoke_and_wait([] {
    GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gchar* text = gtk_clipboard_wait_for_text(cb);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
  });
}

XdgUrlOpener::XdgUrlOpener(ProcessRunner& processes) : processes_(processes) {}

Status XdgUrlOpener::open_url(const std::string& url) { return processes_.spawn_detached({"xdg-open", url}); }

Result<ScreenState> DbusScreenProbe::probe() {
  ScreenState state;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return state;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
      "GetActive", nullptr, G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
  if (reply != nullptr) {
    gboolean active = FALSE;
    g_variant_get(reply, "(b)", &active);
    state.locked = active;
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return state;
}

}  // namespace qm::shell::gtk
