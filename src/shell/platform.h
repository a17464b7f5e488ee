#pragma once

#include "shell/ports/autostart.h"
#include "shell/ports/clipboard.h"
#include "shell/ports/dialogs.h"
#include "shell/ports/event_sink.h"
#include "shell/ports/foreign_windows.h"
#include "shell/ports/hotkeys.h"
#include "shell/ports/main_thread.h"
#include "shell/ports/notifier.h"
#include "shell/ports/process_runner.h"
#include "shell/ports/screen_probe.h"
#include "shell/ports/tray.h"
#include "shell/ports/url_opener.h"
#include "shell/ports/window_host.h"
#include "support/clock.h"
#include "support/result.h"

#include <functional>

namespace qm::shell {

class App;

// One desktop back end: the real one on GTK/WebKitGTK (shell/gtk) or the in-process twin
// (shell/headless). The App owns it; the ports live as long as the platform.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual WindowHost& windows() = 0;
  virtual EventSink& events() = 0;
  virtual MainThread& main_thread() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual Notifier& notifier() = 0;
  virtual Tray& tray() = 0;
  virtual Hotkeys& hotkeys() = 0;
  virtual Autostart& autostart() = 0;
  virtual Clipboard& clipboard() = 0;
  virtual UrlOpener& url_opener() = 0;
  virtual ScreenProbe& screen_probe() = 0;
  virtual ForeignWindows& foreign_windows() = 0;
  virtual ProcessRunner& processes() = 0;
  virtual Clock& clock() = 0;

  // Called once by App::build, before the loop runs: page calls go to app.deliver(...), pages
  // are served from app.context().
  virtual Status attach(App& app) = 0;
  // Runs the event loop on the calling thread (which becomes the main thread); calls on_ready
  // once the loop runs; returns the status given to request_exit.
  virtual int run_loop(const std::function<void()>& on_ready) = 0;
  // Any thread: ends the loop after the closures already queued.
  virtual void request_exit(int status) = 0;
};

}  // namespace qm::shell
