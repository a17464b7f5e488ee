/*
 * Assembles the GTK desktop behind the Platform interface and starts it. The factory opens the
 * display before it builds the object, whose members share one main thread and are handed out by
 * reference. The caller then attaches the App, runs the loop with run_loop(), and ends it through
 * request_exit(), whose status run_loop() returns. Termination signals reach the App first, so
 * that it can wrap up.
 */
#include "shell/gtk/gtk_platform.h"

#include "shell/app.h"
#include "shell/gtk/gtk_main_thread.h"
#include "shell/gtk/gtk_plugins.h"
#include "shell/gtk/gtk_windows.h"
#include "shell/gtk/test_hook.h"
#include "shell/posix_process_runner.h"
#include "shell/xdg_autostart.h"

#include <gtk/gtk.h>

#include <csignal>
#include <glib-unix.h>
#include <memory>

namespace qm::shell::gtk {

namespace {

class GtkPlatform final : public Platform {
 public:
  // Members are built in the order they are declared, not in the order of this list: main_ comes
  // before those that take it, windows_ before dialogs_, and processes_ before urls_. Keep that
  // order when adding one.
  GtkPlatform()
      : windows_(main_),
        dialogs_(main_, windows_),
        notifier_("Quillmere"),
        tray_(main_),
        hotkeys_(main_),
        autostart_(
            std::make_unique<XdgAutostart>("Quillmere", "com.quillmere.desktop", current_executable_path())),
        clipboard_(main_),
        urls_(processes_),
        foreign_(main_) {}

  WindowHost& windows() override { return windows_; }
  EventSink& events() override { return windows_; }
  MainThread& main_thread() override { return main_; }
  Dialogs& dialogs() override { return dialogs_; }
  Notifier& notifier() override { return notifier_; }
  Tray& tray() override { return tray_; }
  Hotkeys& hotkeys() override { return hotkeys_; }
  Autostart& autostart() override { return *autostart_; }
  Clipboard& clipboard() override { return clipboard_; }
  UrlOpener& url_opener() override { return urls_; }
  ScreenProbe& screen_probe() override { return screen_; }
  ForeignWindows& foreign_windows() override { return foreign_; }
  ProcessRunner& processes() override { return processes_; }
  Clock& clock() override { return clock_; }

  Status attach(App& app) override {
    app_ = &app;
    const AppIdentity& id = app.context().identity;
    // Replaces the entry made in the constructor, now that the App's own names are known. A
    // reference taken from autostart() before this would dangle.
    autostart_ = std::make_unique<XdgAutostart>(id.product_name, id.identifier, current_executable_path());
    g_set_application_name(id.product_name.c_str());
    g_set_prgname(id.package_name.c_str());
    windows_.attach(app);
    return ok_status();
  }

  // Needs attach() first: app_ is dereferenced below, and the signal sources keep it as a raw
  // pointer, so the App has to outlive the loop.
  int run_loop(const std::function<void()>& on_ready) override {
    // SIGTERM and SIGINT (a logout, a kill) end like Quit: the core wraps up, then the loop ends.
    auto on_signal = +[](gpointer data) -> gboolean {
      static_cast<App*>(data)->request_from_outside(OutsideRequest::End);
      return G_SOURCE_CONTINUE;
    };
    // GLib calls these handlers from the main loop, not inside the signal itself, so they may run
    // ordinary code. Each stays installed after it fires, so a repeated signal is passed on too.
    g_unix_signal_add(SIGTERM, on_signal, app_);
    g_unix_signal_add(SIGINT, on_signal, app_);
    // A second start of the application asks this one to come to the front.
    g_unix_signal_add(
        SIGUSR2,
        +[](gpointer data) -> gboolean {
          static_cast<App*>(data)->request_from_outside(OutsideRequest::Raise);
          return G_SOURCE_CONTINUE;
        },
        app_);
    start_test_hook(*app_, windows_, dialogs_);
    return main_.run(on_ready);
  }

  void request_exit(int status) override { main_.quit(status); }

 private:
  App* app_ = nullptr;
  GtkMainThread main_;
  GtkWindows windows_;
  GtkDialogs dialogs_;
  LibnotifyNotifier notifier_;
  AppIndicatorTray tray_;
  KeybinderHotkeys hotkeys_;
  std::unique_ptr<XdgAutostart> autostart_;
  GtkClipboardReader clipboard_;
  PosixProcessRunner processes_;
  XdgUrlOpener urls_;
  LogindScreenProbe screen_;
  X11ForeignWindows foreign_;
  SystemClock clock_;
};

}  // namespace

Result<std::unique_ptr<Platform>> make_gtk_platform() {
  // Positions and keep-above need X11; a Wayland session runs us through XWayland.
  gdk_set_allowed_backends("x11");
  // The backend choice above counts only if made before this call. Unlike gtk_init, this one
  // returns on failure instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return err(std::string("cannot open the X11 display") +
               (display != nullptr ? std::string(" ") + display : std::string(" (DISPLAY unset)")));
  }
  // The thread that gets here becomes the main thread, as GtkMainThread records its constructing
  // thread.
  return std::unique_ptr<Platform>(std::make_unique<GtkPlatform>());
}

}  // namespace qm::shell::gtk
