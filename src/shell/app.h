#pragma once

#include "shell/async_runtime.h"
#include "shell/call.h"
#include "shell/context.h"
#include "shell/platform.h"
#include "shell/state_registry.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace qm::shell {

enum class Plugin { Notifications, Dialogs, Autostart, GlobalShortcuts };

enum class RunEvent {
  Ready,          // the loop runs, the declared windows exist, the setup hook ran
  ExitRequested,  // exit() was called
  Exit,           // the loop has ended; the last moment to stop servers and threads
};

enum class OutsideRequest { End, Raise };

using SetupHook = std::function<Status(App&)>;
using RunEventHandler = std::function<void(App&, RunEvent)>;
using OutsideRequestHandler = std::function<void(App&, OutsideRequest)>;

// The application: configured by the core (plug-ins, shared states, command handler, setup
// hook), then built from the context and run. Also the handle every command body gets.
class App {
 public:
  explicit App(std::unique_ptr<Platform> platform, std::size_t workers = 4, std::size_t blocking = 16);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Configuration, before build().
  void add_plugin(Plugin plugin);
  bool has_plugin(Plugin plugin) const;
  void set_setup_hook(SetupHook hook);
  void set_command_handler(CommandHandler handler);
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    return states_.manage<T>(std::move(value));
  }

  // Takes the context and attaches the platform. The error is the platform's.
  Status build(Context context);
  // The ready step, on the main thread: creates the declared windows, then runs the setup hook.
  // Called by run(); tests of the twin may call it themselves.
  Status start();
  // Runs the loop until exit(); returns the exit status. A failing setup hook prints its error
  // and ends the loop with status 1. on_event sees Ready, ExitRequested and Exit.
  int run(RunEventHandler on_event = {});
  // Any thread: asks the loop to end with this status.
  void exit(int status);
  // What a request from outside the process does, on the main thread: End (SIGTERM, SIGINT: a
  // logout or a kill; without a handler the loop just ends with status 0) or Raise (a second
  // start wants the main window in front; without a handler nothing happens).
  void set_outside_request_handler(OutsideRequestHandler handler);
  void request_from_outside(OutsideRequest request);

  // Entry for the platforms: one page call from window `label`, its arguments as JSON text.
  // The sink gets exactly one reply.
  void deliver(const std::string& command, std::string args, const std::string& label, ReplySink sink);

  StateRegistry& states() { return states_; }
  const Context& context() const { return *context_; }
  bool built() const { return context_.has_value(); }
  AsyncRuntime& runtime() { return runtime_; }
  Platform& platform() { return *platform_; }

  WindowHost& windows() { return platform_->windows(); }
  EventSink& events() { return platform_->events(); }
  MainThread& main_thread() { return platform_->main_thread(); }
  Dialogs& dialogs() { return platform_->dialogs(); }
  Notifier& notifier() { return platform_->notifier(); }
  Tray& tray() { return platform_->tray(); }
  Hotkeys& hotkeys() { return platform_->hotkeys(); }
  Autostart& autostart() { return platform_->autostart(); }
  Clipboard& clipboard() { return platform_->clipboard(); }
  UrlOpener& url_opener() { return platform_->url_opener(); }
  ScreenProbe& screen_probe() { return platform_->screen_probe(); }
  ForeignWindows& foreign_windows() { return platform_->foreign_windows(); }
  ProcessRunner& processes() { return platform_->processes(); }
  Clock& clock() { return platform_->clock(); }

 private:
  bool handle_shell_operation(const Call& call);

  std::unique_ptr<Platform> platform_;
  StateRegistry states_;
  std::set<Plugin> plugins_;
  SetupHook setup_hook_;
  CommandHandler command_handler_;
  std::optional<Context> context_;
  RunEventHandler on_event_;
  OutsideRequestHandler outside_request_handler_;
  std::atomic<bool> exit_requested_{false};
  // Last member: its threads stop first, while everything they may use still exists.
  AsyncRuntime runtime_;
};

}  // namespace qm::shell
