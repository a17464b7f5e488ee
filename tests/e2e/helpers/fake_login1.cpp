// A stand-in for the login manager on a private bus: one session whose LockedHint and Active
// the test sets by writing "lock", "unlock", "inactive" or "active" lines on standard input,
// each told with PropertiesChanged as logind tells it ("lock" and "unlock" also send the
// session's Lock and Unlock requests first). With the argument "screensaver" it stands in for
// the session's screen saver instead, on the session bus, whose GetActive answers the lock and
// whose ActiveChanged tells each change. Prints "ready" once it owns its name.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The one session served: the manager's replies, the session object and its signals all use this
// path, so they agree on which session is meant.
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";

// GDBus checks incoming calls and property reads against this description, so the handlers below
// meet only members named here. main picks the interfaces by position (0 manager, 1 session, 2
// screen saver), so moving one in the XML means changing those indexes too.
const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="LockedHint" type="b" access="read"/>
    <property name="Active" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="GetActive"><arg type="b" direction="out"/></method>
  </interface>
</node>)";

// Shared by the input watch, which writes it, and the bus handlers, which read it. All of them run
// from the one main loop on main's thread, so it needs no lock. It lives on main's stack, which
// stays in place because the loop is never told to quit.
struct State {
  bool locked = false;
  bool active = true;
  bool screen_saver = false;
  GDBusConnection* bus = nullptr;
};

// A null destination broadcasts the signal. args is null for a signal without arguments; a fresh,
// floating variant is consumed by the call, so callers do not unref it.
void emit(State& state, const char* path, const char* interface, const char* name, GVariant* args) {
  g_dbus_connection_emit_signal(state.bus, nullptr, path, interface, name, args, nullptr);
}

// The command only picks which signal goes out; the values come from state, which must be updated
// first. After "inactive", for example, PropertiesChanged carries Active as false and neither Lock
// nor Unlock is sent.
void tell_change(State& state, const std::string& command) {
  if (state.screen_saver) {
    emit(state, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
         g_variant_new("(b)", state.locked));
  } else {
    if (command == "lock" || command == "unlock")
      emit(state, kSessionPath, "org.freedesktop.login1.Session", command == "lock" ? "Lock" : "Unlock",
           nullptr);
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    const bool lock_hint = command == "lock" || command == "unlock";
    g_variant_builder_add(&changed, "{sv}", lock_hint ? "LockedHint" : "Active",
                          g_variant_new_boolean(lock_hint ? state.locked : state.active));
    const gchar* none[] = {nullptr};
    // g_variant_new ends the builder and takes its contents, so changed needs no clearing. The
    // empty list says that no property changed without its new value being given.
    emit(state, kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
         g_variant_new("(sa{sv}^as)", "org.freedesktop.login1.Session", &changed, none));
  }
  // Emitting only queues the signals. Flushing here sends them before on_input prints its "ok"
  // line.
  g_dbus_connection_flush_sync(state.bus, nullptr, nullptr);
}

void on_manager_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                     GDBusMethodInvocation* invocation, gpointer) {
  // Both methods get the same path, whatever session id or process they ask about.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kSessionPath));
}

void on_screen_saver_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                          GDBusMethodInvocation* invocation, gpointer data) {
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", static_cast<State*>(data)->locked));
}

GVariant* on_session_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                              GError**, gpointer data) {
  auto* state = static_cast<State*>(data);
  // Only two properties are declared, so a name other than LockedHint is Active.
  if (std::strcmp(name, "LockedHint") == 0) return g_variant_new_boolean(state->locked);
  return g_variant_new_boolean(state->active);
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* state = static_cast<State*>(data);
  gchar* line = nullptr;
  // End of input or a read error ends the process, which is how a test stops it.
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) exit(0);
  // g_strstrip trims in place and returns a pointer into line, so the text is copied before line
  // is freed.
  const std::string command = g_strstrip(line);
  g_free(line);
  if (command == "lock") state->locked = true;
  if (command == "unlock") state->locked = false;
  if (command == "inactive") state->active = false;
  if (command == "active") state->active = true;
  tell_change(*state, command);
  std::printf("ok %s\n", command.c_str());
  std::fflush(stdout);
  return TRUE;
}

bool own_name(GDBusConnection* bus, const char* name) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) {
    std::fprintf(stderr, "no name: %s\n", error->message);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool screen_saver = argc > 1 && std::strcmp(argv[1], "screensaver") == 0;
  State state;
  state.screen_saver = screen_saver;
  GError* error = nullptr;
  state.bus = g_bus_get_sync(screen_saver ? G_BUS_TYPE_SESSION : G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (state.bus == nullptr) {
    std::fprintf(stderr, "no bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  // In both modes the objects are registered before the name is requested, so a client that sees
  // the name appear finds them already there.
  if (screen_saver) {
    static const GDBusInterfaceVTable saver{on_screen_saver_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(state.bus, "/org/freedesktop/ScreenSaver", node->interfaces[2], &saver,
                                      &state, nullptr, nullptr);
    if (!own_name(state.bus, "org.freedesktop.ScreenSaver")) return 1;
  } else {
    static const GDBusInterfaceVTable manager{on_manager_call, nullptr, nullptr, {}};
    static const GDBusInterfaceVTable session{nullptr, on_session_property, nullptr, {}};
    g_dbus_connection_register_object(state.bus, "/org/freedesktop/login1", node->interfaces[0], &manager,
                                      &state, nullptr, nullptr);
    g_dbus_connection_register_object(state.bus, kSessionPath, node->interfaces[1], &session, &state, nullptr,
                                      nullptr);
    if (!own_name(state.bus, "org.freedesktop.login1")) return 1;
  }
  GIOChannel* in = g_io_channel_unix_new(0);
  g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, &state);
  std::printf("ready\n");
  std::fflush(stdout);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
