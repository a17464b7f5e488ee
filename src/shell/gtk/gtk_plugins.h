#pragma once

#include "shell/gtk/gtk_main_thread.h"
#include "shell/key_repeats.h"
#include "shell/ports/clipboard.h"
#include "shell/ports/dialogs.h"
#include "shell/ports/foreign_windows.h"
#include "shell/ports/hotkeys.h"
#include "shell/ports/notifier.h"
#include "shell/ports/process_runner.h"
#include "shell/ports/screen_probe.h"
#include "shell/ports/tray.h"
#include "shell/ports/url_opener.h"

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qm::shell::gtk {

class GtkWindows;

// Desktop notifications through libnotify (the freedesktop notification service on D-Bus).
class LibnotifyNotifier final : public Notifier {
 public:
  explicit LibnotifyNotifier(std::string app_name);
  std::string permission_state() override;
  Result<std::string> request_permission() override;
  Status notify(const std::string& title, const std::string& body) override;

 private:
  bool ensure_init();
  bool service_running();
  std::mutex mutex_;
  std::string app_name_;
  bool initialised_ = false;
};

// GTK file choosers and message dialogs, run on the main thread while the caller waits.
// The open dialog can be answered programmatically (the test hook does).
class GtkDialogs final : public Dialogs {
 public:
  GtkDialogs(GtkMainThread& main, GtkWindows& windows);
  Result<std::optional<std::string>> open_file(const FileDialogOptions& options) override;
  Result<std::optional<std::string>> save_file(const FileDialogOptions& options) override;
  Result<bool> message(const MessageDialogOptions& options) override;

  // Main thread: answers the dialog on screen. `accept` with a path for file dialogs.
  Status answer(bool accept, const std::optional<std::string>& path);
  // Main thread: what is open ("open", "save", "message") or empty.
  std::string open_kind() const;

 private:
  struct Outcome {
    int response;
    std::optional<std::string> path;
  };
  // Makes the dialog on the main thread, shows it and waits for its answer.
  Result<Outcome> show_and_wait(std::function<GtkWidget*()> make, const char* kind);
  Result<std::optional<std::string>> file_dialog(const FileDialogOptions& options, bool save);
  GtkWindow* parent_of(const std::optional<std::string>& label);

  GtkMainThread& main_;
  GtkWindows& windows_;
  GtkWidget* current_ = nullptr;  // main thread only
  std::string current_kind_;
  std::optional<std::string> forced_path_;
  friend struct DialogResponse;
};

// The status-bar icon (Ayatana AppIndicator) with its menu.
class AppIndicatorTray final : public Tray {
 public:
  explicit AppIndicatorTray(GtkMainThread& main);
  Status create(const std::string& icon_id, const std::string& tooltip, const std::vector<TrayItem>& items,
                TrayClickHandler on_click) override;
  Status set_label(const std::string& item_id, const std::string& label) override;
  Status set_checked(const std::string& item_id, bool checked) override;

 private:
  GtkMainThread& main_;
  void* indicator_ = nullptr;
  std::map<std::string, GtkWidget*> items_;  // main thread only
  TrayClickHandler on_click_;
  bool syncing_ = false;  // set_checked must not look like a click
};

// Global shortcuts through keybinder (X11 key grabs on the root window). A key held down acts
// once, until it is released.
class KeybinderHotkeys final : public Hotkeys {
 public:
  explicit KeybinderHotkeys(GtkMainThread& main);
  Status init(HotkeyHandler handler) override;
  Status register_hotkey(const Hotkey& hotkey) override;
  Status unregister_hotkey(const Hotkey& hotkey) override;
  Status unregister_all() override;

  struct Binding {
    KeybinderHotkeys* owner;
    Hotkey hotkey;
  };

 private:
  GtkMainThread& main_;
  bool initialised_ = false;
  HotkeyHandler handler_;
  KeyRepeats repeats_;                     // main thread only
  std::map<std::string, Binding*> bound_;  // by accelerator text; main thread only
  friend void on_hotkey(const char*, void*);
};

// keybinder's accelerator text for a combination ("<Ctrl><Shift>space").
std::string keybinder_accelerator(const Hotkey& hotkey);

// The X11 clipboard, read in process: UTF8_STRING as the owner's bytes, else GTK's text
// conversions. A clipboard owner that does not answer within the time-out gives the empty text,
// as a failed read does.
class GtkClipboardReader final : public Clipboard {
 public:
  explicit GtkClipboardReader(GtkMainThread& main);
  Result<std::string> read_text() override;

 private:
  GtkMainThread& main_;
};

// Web addresses go to xdg-open, started and not waited for.
class XdgUrlOpener final : public UrlOpener {
 public:
  explicit XdgUrlOpener(ProcessRunner& processes);
  Status open_url(const std::string& url) override;

 private:
  ProcessRunner& processes_;
};

// The session's lock from logind (LockedHint, and Active for a session switched away from) on
// the system bus, and the display's power state from DPMS. When logind has no session for us, the
// session's screen saver (org.freedesktop.ScreenSaver) tells, and without one the X server's
// screen saver. No answer from any of them counts as unlocked. Each is followed from its signals
// on the main loop (logind's, the screen saver's, the X screen saver's notify events, a wake from
// sleep): nothing is polled. Made and destroyed on the main thread.
class LogindScreenProbe final : public ScreenProbe {
 public:
  LogindScreenProbe();
  ~LogindScreenProbe() override;
  Result<ScreenState> probe() override;
  void watch(std::function<void()> changed) override;

  class Sources;  // the buses, the X connection and the clock, on the main thread
  // From the sources: the state as they now say, once each has answered (`known`); `woke` when
  // the computer woke from sleep or the clock was set.
  void publish(const ScreenState& state, bool known, bool woke);

 private:
  std::mutex mutex_;
  ScreenState state_;
  bool known_ = false;
  std::mutex telling_;  // held while the watcher is told
  std::function<void()> changed_;
  std::unique_ptr<Sources> sources_;
};

// Other programs' windows through the window manager (EWMH), on the main thread.
class X11ForeignWindows final : public ForeignWindows {
 public:
  explicit X11ForeignWindows(GtkMainThread& main);
  Result<std::vector<ForeignWindow>> list() override;
  Status activate(std::uint64_t id) override;

 private:
  GtkMainThread& main_;
};

}  // namespace qm::shell::gtk
