/*
 * Works out whether the screen is locked or the display asleep by merging three sources: the
 * logind session, the screen saver service on the session bus and the X server, while a timerfd
 * tells of waking. Sources starts them in its constructor; from then on main loop callbacks store
 * what a source says in its fields and call its publish(), which decides which source counts.
 * LogindScreenProbe::publish keeps the outcome under mutex_ and calls the watcher if there is
 * news. The watcher hears nothing until both D-Bus sources have answered or turned out to be
 * missing.
 */
#include "shell/gtk/gtk_plugins.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include <glib-unix.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace qm::shell::gtk {
namespace {

// After half a second without an answer a call fails and its step takes the fallback, so a stuck
// service cannot hold back the first notice for long.
constexpr int kBusTimeoutMs = 500;
constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";

// Empty when the key is absent or its value is not a boolean, so callers can tell "not said" from
// false. The lookup hands over a reference, released here.
std::optional<bool> bool_property(GVariant* properties, const char* name) {
  GVariant* value = g_variant_lookup_value(properties, name, G_VARIANT_TYPE_BOOLEAN);
  if (value == nullptr) return std::nullopt;
  const bool out = g_variant_get_boolean(value) != FALSE;
  g_variant_unref(value);
  return out;
}

void unref_if_any(GVariant* v) {
  if (v != nullptr) g_variant_unref(v);
}

bool names_property(GVariant* names, const char* name) {
  for (gsize i = 0; i < g_variant_n_children(names); ++i) {
    // The "&s" format lends the string from inside the array, so there is nothing to free.
    const char* each = nullptr;
    g_variant_get_child(names, i, "&s", &each);
    if (g_strcmp0(each, name) == 0) return true;
  }
  return false;
}

// Fires when the wall clock is set, and when the computer wakes from sleep, which the kernel
// tells the same way; never by itself.
bool arm_clock_set_timer(int fd) {
  itimerspec far{};
  // An absolute time some 34,800 years after 1970: the wait ends by a clock change, not by expiry.
  // The cast comes before the shift because a 32-bit int cannot hold 1 << 40.
  far.it_value.tv_sec = static_cast<time_t>(1) << 40;
  return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

}  // namespace

// Owns the connections, subscriptions and main loop sources that feed the probe. Their callbacks
// hold a bare pointer to this object, so each must be taken back or cancelled before it goes.
class LogindScreenProbe::Sources {
 public:
  // The X state is read here and now, while the buses arrive later through on_answer, so the first
  // publish() already has the X values to fall back on. Nothing publishes before the constructor
  // returns.
  explicit Sources(LogindScreenProbe& probe) : probe_(probe), cancel_(g_cancellable_new()) {
    watch_x();
    watch_clock();
    g_bus_get(G_BUS_TYPE_SYSTEM, cancel_, on_answer, pending(&Sources::take_system_bus));
    g_bus_get(G_BUS_TYPE_SESSION, cancel_, on_answer, pending(&Sources::take_session_bus));
  }

  ~Sources() {
    // Cancelled first: answers still under way reach on_answer after this object is gone, and the
    // cancelled flag is what keeps them from touching it. The subscriptions go next, while their
    // connections are still held, and each fd source is removed before its descriptor is closed.
    g_cancellable_cancel(cancel_);
    forget_session();
    forget_saver();
    if (login1_watch_ != 0) g_bus_unwatch_name(login1_watch_);
    if (saver_watch_ != 0) g_bus_unwatch_name(saver_watch_);
    if (system_ != nullptr) g_object_unref(system_);
    if (session_bus_ != nullptr) g_object_unref(session_bus_);
    if (x_source_ != 0) g_source_remove(x_source_);
    if (display_ != nullptr) XCloseDisplay(display_);
    if (clock_source_ != 0) g_source_remove(clock_source_);
    if (clock_fd_ >= 0) close(clock_fd_);
    g_object_unref(cancel_);
  }

  Sources(const Sources&) = delete;
  Sources& operator=(const Sources&) = delete;

 private:
  using Step = void (Sources::*)(GObject* source, GAsyncResult* result, unsigned generation);

  // One asynchronous call's way back: dropped unanswered once the sources are gone, or when
  // the name it asked has changed hands since (another generation).
  struct Pending {
    Sources* self;
    // A reference of its own, so that the flag can still be read when the Sources that made it no
    // longer exists.
    GCancellable* cancel;
    Step step;
    unsigned generation;
  };
  Pending* pending(Step step, unsigned generation = 0) {
    return new Pending{this, G_CANCELLABLE(g_object_ref(cancel_)), step, generation};
  }
  // GIO calls back once for each call, cancelled or not, so the Pending is freed here on both
  // paths. The flag is checked before self is touched.
  static void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* p = static_cast<Pending*>(data);
    if (!g_cancellable_is_cancelled(p->cancel)) (p->self->*(p->step))(source, result, p->generation);
    g_object_unref(p->cancel);
    delete p;
  }

  // Takes over args when they are floating, as g_variant_new makes them; null means no arguments.
  // An answer of another type than reply_type counts as an error, so the steps may unpack a reply
  // without checking its type. Asking does not start a service that is not running.
  void call(GDBusConnection* bus, const char* name, const char* path, const char* interface,
            const char* method, GVariant* args, const char* reply_type, Step step, unsigned generation) {
    g_dbus_connection_call(bus, name, path, interface, method, args, G_VARIANT_TYPE(reply_type),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, cancel_, on_answer,
                           pending(step, generation));
  }
  // Null on failure, timeout included; otherwise the caller owns the reply and must release it.
  static GVariant* reply_of(GObject* source, GAsyncResult* result) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    g_clear_error(&error);
    return reply;
  }
  static GDBusConnection* bus_of(GAsyncResult* result) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    g_clear_error(&error);
    return bus;
  }

  // Follows who owns the name on the bus just got; without that bus the source has nothing to say.
  guint watch_name(GDBusConnection*& bus, GAsyncResult* result, const char* name,
                   GBusNameAppearedCallback appeared, GBusNameVanishedCallback vanished, bool& known) {
    bus = bus_of(result);
    if (bus == nullptr) {
      // Marked as known although nothing was learnt: publish() waits for both flags, and a missing
      // bus would otherwise silence the other sources for good. The 0 returned means no watch,
      // which the destructor skips.
      known = true;
      publish();
      return 0;
    }
    return g_bus_watch_name_on_connection(bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE, appeared, vanished, this,
                                          nullptr);
  }

  // ---- logind: the session's lock hint and whether it is the active one on its seat

  void take_system_bus(GObject*, GAsyncResult* result, unsigned) {
    login1_watch_ =
        watch_name(system_, result, kLogin1, on_login1_appeared, on_login1_vanished, session_known_);
  }
  static void on_login1_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    // Drops the subscriptions and outstanding answers of an earlier owner before the new one is
    // asked.
    self->forget_session();
    // The unique bus name of this owner; take_session_path subscribes to it, so signals of another
    // owner do not match.
    self->login1_owner_ = owner;
    self->find_session(g_getenv("XDG_SESSION_ID"));
  }
  static void on_login1_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    self->forget_session();
    // No logind is an answer too: has_session_ is now false, so publish() turns to the screen
    // saver.
    self->session_known_ = true;
    self->publish();
  }

  // By the session id the login gave us, else by our process.
  void find_session(const char* id) {
    if (id != nullptr && *id != '\0') {
      call(system_, kLogin1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSession",
           g_variant_new("(s)", id), "(o)", &Sources::take_session_by_id, session_generation_);
    } else {
      call(system_, kLogin1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSessionByPID",
           g_variant_new("(u)", static_cast<guint32>(getpid())), "(o)", &Sources::take_session_by_pid,
           session_generation_);
    }
  }
  void take_session_by_id(GObject* source, GAsyncResult* result, unsigned generation) {
    GVariant* reply = reply_of(source, result);
    // The reply is fetched before the generation is compared, so that an outdated one is still
    // released. Say the call left with generation 1 and logind restarted: forget_session has
    // raised the count, and the old path is dropped.
    if (generation != session_generation_) return unref_if_any(reply);
    // An id that logind does not accept, or a failed call, leads to the lookup by process. That
    // one has no further fallback, so the two cannot loop.
    if (reply == nullptr) return find_session(nullptr);
    take_session_path(reply);
  }
  void take_session_by_pid(GObject* source, GAsyncResult* result, unsigned generation) {
    GVariant* reply = reply_of(source, result);
    if (generation != session_generation_) return unref_if_any(reply);
    if (reply == nullptr) {
      // logind does not know us: the screen saver or the X server tells.
      session_known_ = true;
      publish();
      return;
    }
    take_session_path(reply);
  }
  void take_session_path(GVariant* reply) {
    const char* path = nullptr;
    // The path is lent by the reply, so it is copied into session_path_ before the reply is
    // released.
    g_variant_get(reply, "(&o)", &path);
    session_path_ = path;
    g_variant_unref(reply);
    // Subscribed before the first read, so that no change falls between the two.
    const char* owner = login1_owner_.c_str();
    session_subs_[0] = g_dbus_connection_signal_subscribe(
        system_, owner, "org.freedesktop.DBus.Properties", "PropertiesChanged", session_path_.c_str(),
        kSessionInterface, G_DBUS_SIGNAL_FLAGS_NONE, on_session_properties, this, nullptr);
    session_subs_[1] = g_dbus_connection_signal_subscribe(
        system_, owner, kSessionInterface, "Lock", session_path_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        on_session_lock_request, this, nullptr);
    session_subs_[2] = g_dbus_connection_signal_subscribe(
        system_, owner, kSessionInterface, "Unlock", session_path_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        on_session_lock_request, this, nullptr);
    read_session();
  }
  void read_session() {
    // Carries the current generation, as a later forget_session must void this answer too. Several
    // reads may be under way at once; each answer overwrites both values.
    call(system_, kLogin1, session_path_.c_str(), "org.freedesktop.DBus.Properties", "GetAll",
         g_variant_new("(s)", kSessionInterface), "(a{sv})", &Sources::take_session_properties,
         session_generation_);
  }
  void take_session_properties(GObject* source, GAsyncResult* result, unsigned generation) {
    GVariant* reply = reply_of(source, result);
    if (generation != session_generation_) return unref_if_any(reply);
    // A session whose properties do not come counts as unlocked.
    locked_hint_ = false;
    active_ = true;
    if (reply != nullptr) {
      GVariant* properties = g_variant_get_child_value(reply, 0);
      locked_hint_ = bool_property(properties, "LockedHint").value_or(false);
      active_ = bool_property(properties, "Active").value_or(true);
      g_variant_unref(properties);
      g_variant_unref(reply);
    }
    has_session_ = true;
    session_known_ = true;
    publish();
  }
  static void on_session_properties(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                    GVariant* parameters, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    // The signal carries the interface name, the changed values and the names of properties whose
    // new value is not sent, in that order; the last two matter here.
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    GVariant* invalidated = g_variant_get_child_value(parameters, 2);
    const std::optional<bool> hint = bool_property(changed, "LockedHint");
    const std::optional<bool> active = bool_property(changed, "Active");
    const bool reread = names_property(invalidated, "LockedHint") || names_property(invalidated, "Active");
    g_variant_unref(changed);
    g_variant_unref(invalidated);
    // An invalidated property comes without its value, so both are fetched again and anything in
    // changed is left to that read.
    if (reread) return self->read_session();
    // Before the first read has been answered a change is left out, since that answer brings the
    // values. A signal about other properties changes nothing either.
    if (!self->has_session_ || (!hint && !active)) return;
    if (hint) self->locked_hint_ = *hint;
    if (active) self->active_ = *active;
    self->publish();
  }
  // logind asks the session's locker to lock or unlock; the lock hint follows from the locker.
  static void on_session_lock_request(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar*, GVariant*, gpointer data) {
    static_cast<Sources*>(data)->read_session();
  }
  // Raising the generation voids answers still on their way. It may be called repeatedly, as
  // cleared ids are skipped. locked_hint_ and active_ keep their old values, which publish()
  // ignores while has_session_ is false.
  void forget_session() {
    ++session_generation_;
    for (guint& sub : session_subs_) {
      if (sub != 0) g_dbus_connection_signal_unsubscribe(system_, sub);
      sub = 0;
    }
    has_session_ = false;
    session_path_.clear();
  }

  // ---- the session's screen saver

  void take_session_bus(GObject*, GAsyncResult* result, unsigned) {
    saver_watch_ =
        watch_name(session_bus_, result, kScreenSaver, on_saver_appeared, on_saver_vanished, saver_known_);
  }
  static void on_saver_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    self->forget_saver();
    // Subscribed before GetActive is sent, so a change in between is not missed.
    self->saver_sub_ = g_dbus_connection_signal_subscribe(
        self->session_bus_, owner, kScreenSaver, "ActiveChanged", kScreenSaverPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_saver_changed, self, nullptr);
    self->call(self->session_bus_, kScreenSaver, kScreenSaverPath, kScreenSaver, "GetActive", nullptr, "(b)",
               &Sources::take_saver_active, self->saver_generation_);
  }
  static void on_saver_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    self->forget_saver();
    self->saver_known_ = true;
    self->publish();
  }
  void take_saver_active(GObject* source, GAsyncResult* result, unsigned generation) {
    GVariant* reply = reply_of(source, result);
    if (generation != saver_generation_) return unref_if_any(reply);
    // A service that does not answer is as good as none.
    saver_active_.reset();
    if (reply != nullptr) {
      gboolean active = FALSE;
      g_variant_get(reply, "(b)", &active);
      saver_active_ = active != FALSE;
      g_variant_unref(reply);
    }
    saver_known_ = true;
    publish();
  }
  static void on_saver_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    // g_variant_get requires a matching type, and a signal's arguments, unlike a reply's, have not
    // been checked against one.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean active = FALSE;
    g_variant_get(parameters, "(b)", &active);
    self->saver_active_ = active != FALSE;
    self->publish();
  }
  void forget_saver() {
    ++saver_generation_;
    if (saver_sub_ != 0) g_dbus_connection_signal_unsubscribe(session_bus_, saver_sub_);
    saver_sub_ = 0;
    saver_active_.reset();
  }

  // ---- the X server: its screen saver and the display's power

  void watch_x() {
    display_ = XOpenDisplay(nullptr);
    // Without a display the X fields keep their false defaults, so this source reports an awake
    // display and no saver.
    if (display_ == nullptr) return;
    int error_base = 0;
    has_x_saver_ = XScreenSaverQueryExtension(display_, &x_saver_event_base_, &error_base) != 0;
    // The server forces its screen saver on while the display is powered down, so the saver's
    // notices also tell of the display's power.
    if (has_x_saver_) XScreenSaverSelectInput(display_, DefaultRootWindow(display_), ScreenSaverNotifyMask);
    read_x();
    while (take_x_events()) read_x();
    x_source_ = g_unix_fd_add(ConnectionNumber(display_),
                              static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_x_readable, this);
  }
  static gboolean on_x_readable(gint, GIOCondition condition, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    if ((condition & (G_IO_HUP | G_IO_ERR)) != 0) {
      // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the destructor
      // from removing it again. The last values read stay in use.
      self->x_source_ = 0;
      return G_SOURCE_REMOVE;
    }
    // Reading the state may queue more events without the socket showing them: drained again.
    bool changed = false;
    while (self->take_x_events()) {
      self->read_x();
      changed = true;
    }
    if (changed) self->publish();
    return G_SOURCE_CONTINUE;
  }
  // True when a screen saver notice was among the queued events.
  bool take_x_events() {
    bool noticed = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // Extension events are numbered from a base the server assigns, so the type is compared with
      // base plus offset. Other events are just taken off the queue.
      if (has_x_saver_ && event.type == x_saver_event_base_ + ScreenSaverNotify) noticed = true;
    }
    return noticed;
  }
  void read_x() {
    x_saver_on_ = false;
    if (has_x_saver_) {
      XScreenSaverInfo info{};
      if (XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info) != 0)
        x_saver_on_ = info.state == ScreenSaverOn;
    }
    display_asleep_ = false;
    int event_base = 0, error_base = 0;
    if (DPMSQueryExtension(display_, &event_base, &error_base)) {
      CARD16 level = 0;
      BOOL enabled = False;
      // The level counts only while power management is enabled. Standby, suspend and off all
      // differ from DPMSModeOn and so count as asleep.
      if (DPMSInfo(display_, &level, &enabled) && enabled) display_asleep_ = level != DPMSModeOn;
    }
  }

  // ---- waking from sleep

  void watch_clock() {
    clock_fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clock_fd_ < 0) return;
    if (!arm_clock_set_timer(clock_fd_)) {
      close(clock_fd_);
      clock_fd_ = -1;
      return;
    }
    clock_source_ = g_unix_fd_add(clock_fd_, G_IO_IN, on_clock_set, this);
  }
  static gboolean on_clock_set(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<Sources*>(data);
    std::uint64_t expiries = 0;
    // A clock change makes the read fail with ECANCELED, which is the news awaited here; other
    // failures are passed over.
    if (read(fd, &expiries, sizeof expiries) < 0 && errno != ECANCELED) return G_SOURCE_CONTINUE;
    // A cancelled timer must be set again to catch the next change. If that fails the source ends,
    // and the destructor still closes the descriptor.
    if (!arm_clock_set_timer(fd)) {
      self->clock_source_ = 0;
      return G_SOURCE_REMOVE;
    }
    self->publish(true);
    return G_SOURCE_CONTINUE;
  }

  // An asleep display counts as locked whatever the session says. Without a logind session the
  // session's screen saver tells, and without a screen saver service the X server's own.
  void publish(bool woke = false) {
    ScreenState state;
    state.display_asleep = display_asleep_;
    if (!state.display_asleep) {
      std::optional<bool> locked;
      // A session that is not the active one on its seat counts as locked: hint false and active
      // false give locked true, as after switching to another user.
      if (has_session_) locked = locked_hint_ || !active_;
      if (!locked) locked = saver_active_;
      state.locked = locked ? *locked : x_saver_on_;
    }
    // Neither known flag is ever set back, so a service that restarts later does not hold up
    // notices.
    probe_.publish(state, session_known_ && saver_known_, woke);
  }

  LogindScreenProbe& probe_;
  GCancellable* cancel_;

  GDBusConnection* system_ = nullptr;
  guint login1_watch_ = 0;
  std::string login1_owner_;
  unsigned session_generation_ = 0;
  std::string session_path_;
  guint session_subs_[3] = {0, 0, 0};
  bool has_session_ = false;
  bool locked_hint_ = false;
  bool active_ = true;
  bool session_known_ = false;

  GDBusConnection* session_bus_ = nullptr;
  guint saver_watch_ = 0;
  unsigned saver_generation_ = 0;
  guint saver_sub_ = 0;
  std::optional<bool> saver_active_;
  bool saver_known_ = false;

  Display* display_ = nullptr;
  guint x_source_ = 0;
  bool has_x_saver_ = false;
  int x_saver_event_base_ = 0;
  bool x_saver_on_ = false;
  bool display_asleep_ = false;

  int clock_fd_ = -1;
  guint clock_source_ = 0;
};

// Sources gets a reference to an object still being built, and merely keeps it until the main loop
// runs its callbacks.
LogindScreenProbe::LogindScreenProbe() : sources_(std::make_unique<Sources>(*this)) {}

// Defined here because deleting sources_ needs the complete Sources type.
LogindScreenProbe::~LogindScreenProbe() = default;

Result<ScreenState> LogindScreenProbe::probe() {
  std::lock_guard lock(mutex_);
  return state_;
}

// Replaces the watcher and, if the state is known, calls it at once. Holding telling_ throughout
// means a replaced watcher is not running on another thread when this returns. A publish() at the
// same moment may cause a second call, but no notice is lost, as known_ is read after changed_ is
// set.
void LogindScreenProbe::watch(std::function<void()> changed) {
  std::lock_guard telling(telling_);
  changed_ = std::move(changed);
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    known = known_;
  }
  if (changed_ && known) changed_();
}

void LogindScreenProbe::publish(const ScreenState& state, bool known, bool woke) {
  bool tell = false;
  {
    std::lock_guard lock(mutex_);
    // The first known state is told even if it equals the default one, and waking is told even if
    // nothing changed. With known false the state is stored silently.
    tell = known && (!known_ || state != state_ || woke);
    state_ = state;
    known_ = known;
  }
  if (!tell) return;
  // mutex_ has been released by now, so the watcher may call probe() from inside its callback.
  std::lock_guard telling(telling_);
  if (changed_) changed_();
}

}  // namespace qm::shell::gtk
