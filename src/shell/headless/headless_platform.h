#pragma once

#include "shell/app.h"
#include "shell/asked_frame.h"
#include "shell/platform.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The in-process twin of the desktop: no display, no GTK object, everything recorded and
// scriptable. Tests reach the twins through HeadlessPlatform's typed accessors.
namespace qm::shell::headless {

// The main thread of the twin: the thread running run_loop(), or, while no loop runs, any
// caller (closures then run inline, serialised).
class HeadlessMainThread final : public MainThread {
 public:
  bool is_main_thread() const override;
  void post(std::function<void()> task) override;
  Status run_and_wait(std::function<void()> task) override;

  // Runs the queued closures on the calling thread; returns how many ran.
  std::size_t drain();
  int run_loop(const std::function<void()>& on_ready);
  void request_exit(int status);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::recursive_mutex inline_mutex_;
  std::optional<std::thread::id> loop_thread_;
  std::optional<int> exit_status_;
};

struct HeadlessWindow {
  WindowConfig config;
  bool visible = false;
  bool focused = false;
  bool focusable = true;
  bool always_on_top = false;
  bool resizable = true;
  bool ignore_cursor_events = false;
  Position position;  // logical
  Size size;          // logical
  std::optional<Size> min_size;
  std::optional<Size> max_size;
  int drag_starts = 0;
  bool non_activating = false;
  bool all_workspaces = false;
  PanelLevel level = PanelLevel::Floating;
  int raises = 0;  // raise_without_focus calls
  // Each size the window was held at, in order: the size asked for within the limits in force
  // (a fixed-size window is held at its size), as a window system would lay it out.
  std::vector<Size> held_sizes;
  AskedFrame asked;  // physical; used while the window manager answers late
};

// How the twin's window manager answers the program's frame requests. By default at once and
// without a report; otherwise as a real one does: later (when the test lets it), in another
// order, or keeping part of the window on the screen.
struct WindowManagerModel {
  bool late = false;     // a request (a frame, new limits) waits for answer_requests()
  bool reorder = false;  // a waiting request for a place alone overtakes those for a size
  // A tenth of the window's width and height stays on the screen, at the size the window has
  // when the request is applied.
  bool clamp = false;
};

class HeadlessWindowHost final : public WindowHost {
 public:
  Status create(const WindowConfig& config) override;
  bool exists(const std::string& label) override;
  std::vector<std::string> labels() override;
  Status present(const std::string& label, WindowPresence presence) override;
  Status set_frame(const std::string& label, const FrameRequest& frame) override;
  Status set_size_rules(const std::string& label, const SizeRules& rules) override;
  Status set_behaviour(const std::string& label, const WindowBehaviour& behaviour) override;
  Status start_dragging(const std::string& label) override;
  Result<WindowReading> read(const std::string& label) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  void on_window_event(const std::string& label, WindowEventHandler handler) override;

  // Test side.
  std::optional<HeadlessWindow> window(const std::string& label) const;
  std::vector<std::string> created_order() const;  // labels in creation order
  void set_scale_factor(double scale);
  void set_monitor(Monitor monitor);                                // the one screen, physical pixels
  void fail_next(const std::string& operation, std::string error);  // e.g. "create", "set_frame"
  void set_window_manager(WindowManagerModel model);
  // The window manager applies the waiting requests and reports each change as a window event.
  void answer_requests();
  std::size_t waiting_requests() const;
  // Delivers a window event to the handlers of its label, as the window system would.
  void fire(const WindowEvent& event);
  // The user closes the window through the window manager (Alt+F4, a dock, a window list): the
  // handlers see the request, then a window that hides on close hides; any other is destroyed,
  // and the last one gone ends the application, as on the desktop.
  void close(const std::string& label);
  void on_last_window_gone(std::function<void()> handler);

 private:
  struct WaitingRequest {
    std::string label;
    FrameRequest frame;              // logical
    std::optional<SizeRules> rules;  // a change of limits waits its turn too
  };
  Status fail_if_scripted(const std::string& operation);
  void apply_request(HeadlessWindow& w, const FrameRequest& frame);
  void apply_rules(HeadlessWindow& w, const SizeRules& rules);
  void deliver(const WindowEvent& event);
  template <class F>
  Status change(const std::string& label, const char* operation, F&& f);

  mutable std::mutex mutex_;
  std::map<std::string, HeadlessWindow> windows_;
  std::vector<std::string> order_;
  std::map<std::string, std::vector<WindowEventHandler>> handlers_;
  std::map<std::string, std::string> scripted_failures_;
  std::function<void()> last_window_gone_;
  double scale_ = 1.0;
  WindowManagerModel manager_;
  std::vector<WaitingRequest> waiting_;
  Monitor monitor_{"headless-0", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1050}}, 1.0};
};

struct EmittedEvent {
  std::optional<std::string> target;  // none: every window
  std::string name;
  std::string text;        // the payload exactly as the pages receive it
  nlohmann::json payload;  // that text read back (discarded when it is not JSON)
};

class RecordingEvents final : public EventSink {
 public:
  Status emit(const std::string& event, json::Text payload) override;
  Status emit_to(const std::string& label, const std::string& event, json::Text payload) override;
  std::vector<EmittedEvent> emitted() const;
  std::vector<EmittedEvent> named(const std::string& name) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<EmittedEvent> events_;
};

struct ShownDialog {
  enum class Kind { Open, Save, Message } kind;
  FileDialogOptions file;
  MessageDialogOptions message;
};

// Answers dialogs from a script, in order. A dialog with no scripted answer fails.
class ScriptedDialogs final : public Dialogs {
 public:
  Result<std::optional<std::string>> open_file(const FileDialogOptions& options) override;
  Result<std::optional<std::string>> save_file(const FileDialogOptions& options) override;
  Result<bool> message(const MessageDialogOptions& options) override;

  void answer_path(std::optional<std::string> path);  // none: the user cancels
  void answer_message(bool confirmed);
  void answer_error(std::string error);
  std::vector<ShownDialog> shown() const;

 private:
  struct Answer {
    std::optional<std::string> path;
    bool confirmed = false;
    std::optional<std::string> error;
  };
  Result<Answer> next_answer();

  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<ShownDialog> shown_;
};

struct SentNotification {
  std::string title;
  std::string body;
};

class RecordingNotifier final : public Notifier {
 public:
  std::string permission_state() override;
  Result<std::string> request_permission() override;
  Status notify(const std::string& title, const std::string& body) override;

  void set_service_available(bool available);
  void set_permission(std::string state);
  std::vector<SentNotification> sent() const;

 private:
  mutable std::mutex mutex_;
  bool service_ = true;
  std::string permission_ = "granted";
  std::vector<SentNotification> sent_;
};

class RecordingTray final : public Tray {
 public:
  Status create(const std::string& icon_id, const std::string& tooltip, const std::vector<TrayItem>& items,
                TrayClickHandler on_click) override;
  Status set_label(const std::string& item_id, const std::string& label) override;
  Status set_checked(const std::string& item_id, bool checked) override;

  bool created() const;
  std::vector<TrayItem> items() const;
  std::optional<TrayItem> item(const std::string& id) const;
  void fail_create(std::string error);
  // A click on the item, delivered as the menu would.
  void click(const std::string& item_id);

 private:
  mutable std::mutex mutex_;
  bool created_ = false;
  std::optional<std::string> create_error_;
  std::vector<TrayItem> items_;
  TrayClickHandler on_click_;
};

class RecordingHotkeys final : public Hotkeys {
 public:
  Status init(HotkeyHandler handler) override;
  Status register_hotkey(const Hotkey& hotkey) override;
  Status unregister_hotkey(const Hotkey& hotkey) override;
  Status unregister_all() override;

  void fail_init(std::string error);
  // Combinations some other program holds: registering them fails.
  void take(const Hotkey& hotkey);
  std::vector<Hotkey> registered() const;
  bool initialised() const;
  void press(const Hotkey& hotkey, HotkeyState state = HotkeyState::Pressed);

 private:
  mutable std::mutex mutex_;
  bool initialised_ = false;
  std::optional<std::string> init_error_;
  std::vector<Hotkey> registered_;
  std::vector<Hotkey> taken_;
  HotkeyHandler handler_;
};

class RecordingAutostart final : public Autostart {
 public:
  Status enable() override;
  Status disable() override;
  Result<bool> is_enabled() override;
  void fail_with(std::optional<std::string> error);

 private:
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::optional<std::string> error_;
};

class FakeClipboard final : public Clipboard {
 public:
  Result<std::string> read_text() override;
  void set_text(Result<std::string> text);

 private:
  mutable std::mutex mutex_;
  Result<std::string> text_ = std::string();
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  Status open_url(const std::string& url) override;
  std::vector<std::string> opened() const;
  void fail_with(std::optional<std::string> error);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  std::optional<std::string> error_;
};

// The screen's state as the test sets it; each set tells the watcher, as the platform's signals do.
class ScriptedScreenProbe final : public ScreenProbe {
 public:
  Result<ScreenState> probe() override;
  void watch(std::function<void()> changed) override;
  void set(Result<ScreenState> state);
  int looks() const;  // how many times the state was read

 private:
  mutable std::mutex mutex_;
  Result<ScreenState> state_ = ScreenState{};
  int looks_ = 0;
  std::mutex telling_;  // held while the watcher is told, so that a new watch waits for it
  std::function<void()> changed_;
};

// Other programs' windows, set by the test; records what was activated.
class FakeForeignWindows final : public ForeignWindows {
 public:
  Result<std::vector<ForeignWindow>> list() override;
  Status activate(std::uint64_t id) override;

  void set_windows(Result<std::vector<ForeignWindow>> windows);
  std::vector<std::uint64_t> activated() const;

 private:
  mutable std::mutex mutex_;
  Result<std::vector<ForeignWindow>> windows_ = std::vector<ForeignWindow>{};
  std::vector<std::uint64_t> activated_;
};

struct ChildProcess {
  std::vector<std::string> argv;
  bool detached = false;
};

// Records every child process; answers by program name from a script (default: exit 0,
// no output). A scripted error means the program could not be started.
class ScriptedProcessRunner final : public ProcessRunner {
 public:
  Result<ProcessOutput> run(const std::vector<std::string>& argv) override;
  Status spawn_detached(const std::vector<std::string>& argv) override;

  void script(const std::string& program, Result<ProcessOutput> outcome);
  std::vector<ChildProcess> children() const;

 private:
  Result<ProcessOutput> outcome_for(const std::vector<std::string>& argv) const;

  mutable std::mutex mutex_;
  std::map<std::string, Result<ProcessOutput>> scripts_;
  std::vector<ChildProcess> children_;
};

class HeadlessPlatform final : public Platform {
 public:
  WindowHost& windows() override { return windows_; }
  EventSink& events() override { return events_; }
  MainThread& main_thread() override { return main_; }
  Dialogs& dialogs() override { return dialogs_; }
  Notifier& notifier() override { return notifier_; }
  Tray& tray() override { return tray_; }
  Hotkeys& hotkeys() override { return hotkeys_; }
  Autostart& autostart() override { return autostart_; }
  Clipboard& clipboard() override { return clipboard_; }
  UrlOpener& url_opener() override { return urls_; }
  ScreenProbe& screen_probe() override { return screen_; }
  ForeignWindows& foreign_windows() override { return foreign_; }
  ProcessRunner& processes() override { return processes_; }
  Clock& clock() override { return clock_; }

  Status attach(App& app) override;
  int run_loop(const std::function<void()>& on_ready) override;
  void request_exit(int status) override;

  HeadlessWindowHost& window_twin() { return windows_; }
  RecordingEvents& event_twin() { return events_; }
  HeadlessMainThread& main_twin() { return main_; }
  ScriptedDialogs& dialog_twin() { return dialogs_; }
  RecordingNotifier& notifier_twin() { return notifier_; }
  RecordingTray& tray_twin() { return tray_; }
  RecordingHotkeys& hotkey_twin() { return hotkeys_; }
  RecordingAutostart& autostart_twin() { return autostart_; }
  FakeClipboard& clipboard_twin() { return clipboard_; }
  RecordingUrlOpener& url_twin() { return urls_; }
  ScriptedScreenProbe& screen_twin() { return screen_; }
  FakeForeignWindows& foreign_twin() { return foreign_; }
  ScriptedProcessRunner& process_twin() { return processes_; }
  ManualClock& manual_clock() { return clock_; }
  std::optional<int> exit_status() const;

 private:
  HeadlessWindowHost windows_;
  RecordingEvents events_;
  HeadlessMainThread main_;
  ScriptedDialogs dialogs_;
  RecordingNotifier notifier_;
  RecordingTray tray_;
  RecordingHotkeys hotkeys_;
  RecordingAutostart autostart_;
  FakeClipboard clipboard_;
  RecordingUrlOpener urls_;
  ScriptedScreenProbe screen_;
  FakeForeignWindows foreign_;
  ScriptedProcessRunner processes_;
  ManualClock clock_{Instant{std::chrono::milliseconds(1767225600000)}};  // 2026-01-01
  mutable std::mutex mutex_;
  std::optional<int> exit_status_;
};

// An App on the twin; the platform pointer stays valid as long as the App.
struct HeadlessApp {
  std::unique_ptr<App> app;
  HeadlessPlatform* platform = nullptr;
};
HeadlessApp make_headless_app();

// The answer a page would get.
struct CallOutcome {
  bool ok = false;
  nlohmann::json value;  // the result, or the error text as a JSON string
  bool answered = true;  // false when no reply came within the time-out
  std::string text;      // the reply as the page receives it: JSON text, or the error text
};

// Delivers a page call as window `label` would and waits for its one reply (also for
// asynchronous commands). While no loop runs, queued main-thread closures are drained.
CallOutcome call_command_text(App& app, const std::string& label, const std::string& command,
                              std::string args_json,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));
CallOutcome call_command(App& app, const std::string& label, const std::string& command,
                         const nlohmann::json& args = nlohmann::json::object(),
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace qm::shell::headless
