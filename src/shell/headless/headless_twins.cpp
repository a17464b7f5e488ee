/*
 * Implements the shell's desktop services in memory: calls are recorded or change plain fields,
 * and nothing reaches the real desktop. State is read and changed under a mutex, and the accessors
 * return copies, so a caller can inspect them while other threads go on. Outcomes come from
 * errors, answers and results stored beforehand. Handlers given by the application run with mutex_
 * released, so they can query the object that invoked them.
 */
#include "shell/headless/headless_platform.h"

#include <algorithm>

namespace qm::shell::headless {

// ---- events

namespace {
// Parsing happens before payload.value is moved out, since it needs the text. With exceptions
// turned off, malformed text yields a discarded JSON value, so the event is still recorded with
// its raw text.
EmittedEvent recorded(std::optional<std::string> target, const std::string& event, json::Text payload) {
  nlohmann::json value = nlohmann::json::parse(payload.value, nullptr, false);
  return {std::move(target), event, std::move(payload.value), std::move(value)};
}
}  // namespace

Status RecordingEvents::emit(const std::string& event, json::Text payload) {
  EmittedEvent e = recorded(std::nullopt, event, std::move(payload));
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(e));
  return ok_status();
}

Status RecordingEvents::emit_to(const std::string& label, const std::string& event, json::Text payload) {
  EmittedEvent e = recorded(label, event, std::move(payload));
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(e));
  return ok_status();
}

std::vector<EmittedEvent> RecordingEvents::emitted() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<EmittedEvent> RecordingEvents::named(const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<EmittedEvent> out;
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
               [&](const EmittedEvent& e) { return e.name == name; });
  return out;
}

void RecordingEvents::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// ---- dialogs

Result<ScriptedDialogs::Answer> ScriptedDialogs::next_answer() {
  // Needs mutex_ held by the caller. One queue serves files and messages alike, first in, first
  // out, so answers must be queued in the order the dialogs open; an empty queue is an error, not
  // a cancelled dialog.
  if (answers_.empty()) return err("dialog: no scripted answer");
  Answer a = answers_.front();
  answers_.pop_front();
  // The answer is already off the queue here, so a scripted error is spent by one dialog and the
  // next one gets the following answer.
  if (a.error) return err(*a.error);
  return a;
}

Result<std::optional<std::string>> ScriptedDialogs::open_file(const FileDialogOptions& options) {
  std::lock_guard lock(mutex_);
  // Recorded before the answer is fetched, so the dialog appears in shown() even when the call
  // fails.
  shown_.push_back({ShownDialog::Kind::Open, options, {}});
  Result<Answer> a = next_answer();
  if (!a) return std::move(a).take_error();
  // An answer without a path is a success holding nullopt, distinct from an error; one queued by
  // answer_message gives the same result.
  return a->path;
}

Result<std::optional<std::string>> ScriptedDialogs::save_file(const FileDialogOptions& options) {
  std::lock_guard lock(mutex_);
  shown_.push_back({ShownDialog::Kind::Save, options, {}});
  Result<Answer> a = next_answer();
  if (!a) return std::move(a).take_error();
  return a->path;
}

Result<bool> ScriptedDialogs::message(const MessageDialogOptions& options) {
  std::lock_guard lock(mutex_);
  shown_.push_back({ShownDialog::Kind::Message, {}, options});
  Result<Answer> a = next_answer();
  if (!a) return std::move(a).take_error();
  return a->confirmed;
}

void ScriptedDialogs::answer_path(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(path), false, std::nullopt});
}

void ScriptedDialogs::answer_message(bool confirmed) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::nullopt, confirmed, std::nullopt});
}

void ScriptedDialogs::answer_error(std::string error) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::nullopt, false, std::move(error)});
}

std::vector<ShownDialog> ScriptedDialogs::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

// ---- notifications

std::string RecordingNotifier::permission_state() {
  std::lock_guard lock(mutex_);
  return permission_;
}

Result<std::string> RecordingNotifier::request_permission() {
  std::lock_guard lock(mutex_);
  // Only the "default" state is decided here, and the result sticks: asked without a service it
  // becomes "denied", and a later set_service_available(true) does not change that.
  if (permission_ == "default") permission_ = service_ ? "granted" : "denied";
  return permission_;
}

Status RecordingNotifier::notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(mutex_);
  if (!service_) return err(std::string(kNoNotificationServiceText));
  sent_.push_back({title, body});
  return ok_status();
}

void RecordingNotifier::set_service_available(bool available) {
  std::lock_guard lock(mutex_);
  service_ = available;
}

void RecordingNotifier::set_permission(std::string state) {
  std::lock_guard lock(mutex_);
  permission_ = std::move(state);
}

std::vector<SentNotification> RecordingNotifier::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

// ---- tray

Status RecordingTray::create(const std::string&, const std::string&, const std::vector<TrayItem>& items,
                             TrayClickHandler on_click) {
  std::lock_guard lock(mutex_);
  // The error stays set after a failed call, so create keeps failing, and any earlier items and
  // handler are left untouched.
  if (create_error_) return err(*create_error_);
  created_ = true;
  items_ = items;
  on_click_ = std::move(on_click);
  return ok_status();
}

Status RecordingTray::set_label(const std::string& item_id, const std::string& label) {
  std::lock_guard lock(mutex_);
  for (auto& i : items_) {
    if (i.id == item_id) {
      i.label = label;
      return ok_status();
    }
  }
  return err("tray item not found: " + item_id);
}

Status RecordingTray::set_checked(const std::string& item_id, bool checked) {
  std::lock_guard lock(mutex_);
  for (auto& i : items_) {
    if (i.id == item_id) {
      i.checked = checked;
      return ok_status();
    }
  }
  return err("tray item not found: " + item_id);
}

bool RecordingTray::created() const {
  std::lock_guard lock(mutex_);
  return created_;
}

std::vector<TrayItem> RecordingTray::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

std::optional<TrayItem> RecordingTray::item(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& i : items_) {
    if (i.id == id) return i;
  }
  return std::nullopt;
}

void RecordingTray::fail_create(std::string error) {
  std::lock_guard lock(mutex_);
  create_error_ = std::move(error);
}

// The handler is copied under the lock and called after it is released, because it may call
// set_label or set_checked, which lock mutex_ themselves. The id is passed on without being looked
// up in items_.
void RecordingTray::click(const std::string& item_id) {
  TrayClickHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = on_click_;
  }
  if (handler) handler(item_id);
}

// ---- hotkeys

Status RecordingHotkeys::init(HotkeyHandler handler) {
  std::lock_guard lock(mutex_);
  if (init_error_) return err(*init_error_);
  initialised_ = true;
  handler_ = std::move(handler);
  return ok_status();
}

Status RecordingHotkeys::register_hotkey(const Hotkey& hotkey) {
  std::lock_guard lock(mutex_);
  if (!initialised_) return err("global shortcuts are not initialised");
  auto has = [&](const std::vector<Hotkey>& v) { return std::find(v.begin(), v.end(), hotkey) != v.end(); };
  // Shortcuts marked by take() are refused with the same error as ones already registered here,
  // but they are kept apart: unregistering does not free them.
  if (has(registered_) || has(taken_)) return err("shortcut already registered: " + hotkey.key);
  registered_.push_back(hotkey);
  return ok_status();
}

Status RecordingHotkeys::unregister_hotkey(const Hotkey& hotkey) {
  std::lock_guard lock(mutex_);
  auto it = std::find(registered_.begin(), registered_.end(), hotkey);
  if (it == registered_.end()) return err("shortcut not registered: " + hotkey.key);
  registered_.erase(it);
  return ok_status();
}

Status RecordingHotkeys::unregister_all() {
  std::lock_guard lock(mutex_);
  registered_.clear();
  return ok_status();
}

void RecordingHotkeys::fail_init(std::string error) {
  std::lock_guard lock(mutex_);
  init_error_ = std::move(error);
}

void RecordingHotkeys::take(const Hotkey& hotkey) {
  std::lock_guard lock(mutex_);
  taken_.push_back(hotkey);
}

std::vector<Hotkey> RecordingHotkeys::registered() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

bool RecordingHotkeys::initialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

void RecordingHotkeys::press(const Hotkey& hotkey, HotkeyState state) {
  HotkeyHandler handler;
  {
    std::lock_guard lock(mutex_);
    // Only registered shortcuts reach the handler; a press after unregister_hotkey is dropped. The
    // lock ends before the call so that the handler can register or unregister shortcuts.
    if (std::find(registered_.begin(), registered_.end(), hotkey) == registered_.end()) return;
    handler = handler_;
  }
  if (handler) handler(hotkey, state);
}

// ---- autostart, clipboard, urls, screen

Status RecordingAutostart::enable() {
  std::lock_guard lock(mutex_);
  // While error_ is set, enable, disable and is_enabled all fail and enabled_ keeps its value;
  // fail_with(std::nullopt) lets them work again.
  if (error_) return err(*error_);
  enabled_ = true;
  return ok_status();
}

Status RecordingAutostart::disable() {
  std::lock_guard lock(mutex_);
  if (error_) return err(*error_);
  enabled_ = false;
  return ok_status();
}

Result<bool> RecordingAutostart::is_enabled() {
  std::lock_guard lock(mutex_);
  if (error_) return err(*error_);
  return enabled_;
}

void RecordingAutostart::fail_with(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
}

Result<std::string> FakeClipboard::read_text() {
  std::lock_guard lock(mutex_);
  // The stored Result is returned as it is, so an error given to set_text comes back on each read
  // until it is replaced.
  return text_;
}

void FakeClipboard::set_text(Result<std::string> text) {
  std::lock_guard lock(mutex_);
  text_ = std::move(text);
}

Status RecordingUrlOpener::open_url(const std::string& url) {
  std::lock_guard lock(mutex_);
  if (error_) return err(*error_);
  opened_.push_back(url);
  return ok_status();
}

std::vector<std::string> RecordingUrlOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

void RecordingUrlOpener::fail_with(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
}

Result<std::vector<ForeignWindow>> FakeForeignWindows::list() {
  std::lock_guard lock(mutex_);
  return windows_;
}

Status FakeForeignWindows::activate(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // A failed window list must be ruled out first, since windows_-> needs a value. That case and an
  // unknown id give the same error and record nothing.
  if (!windows_ ||
      std::none_of(windows_->begin(), windows_->end(), [&](const ForeignWindow& w) { return w.id == id; })) {
    return err("no such window");
  }
  activated_.push_back(id);
  return ok_status();
}

void FakeForeignWindows::set_windows(Result<std::vector<ForeignWindow>> windows) {
  std::lock_guard lock(mutex_);
  windows_ = std::move(windows);
}

std::vector<std::uint64_t> FakeForeignWindows::activated() const {
  std::lock_guard lock(mutex_);
  return activated_;
}

Result<ScreenState> ScriptedScreenProbe::probe() {
  std::lock_guard lock(mutex_);
  ++looks_;
  return state_;
}

int ScriptedScreenProbe::looks() const {
  std::lock_guard lock(mutex_);
  return looks_;
}

// telling_ is separate from mutex_: it lets one notification run at a time, yet leaves mutex_ free
// so the callback can call probe(). Replacing the callback waits for one running on another thread
// to finish, after which the old one is not called again.
void ScriptedScreenProbe::watch(std::function<void()> changed) {
  std::lock_guard telling(telling_);
  changed_ = std::move(changed);
  // Known from the start, as a platform's is once its first answers are in.
  if (changed_) changed_();
}

// The new state is stored before the callback runs, so a probe() from inside it sees this state or
// a later one.
void ScriptedScreenProbe::set(Result<ScreenState> state) {
  {
    std::lock_guard lock(mutex_);
    state_ = std::move(state);
  }
  std::lock_guard telling(telling_);
  if (changed_) changed_();
}

// ---- processes

Result<ProcessOutput> ScriptedProcessRunner::outcome_for(const std::vector<std::string>& argv) const {
  // Needs mutex_ held by the caller. The check guards argv.front(), which is undefined on an empty
  // vector. Scripts are looked up by program name alone, so {"a", "x"} and {"a", "y"} share an
  // outcome, and a program without a script succeeds with a default ProcessOutput.
  if (argv.empty()) return err("empty argument vector");
  auto it = scripts_.find(argv.front());
  if (it == scripts_.end()) return ProcessOutput{};
  return it->second;
}

Result<ProcessOutput> ScriptedProcessRunner::run(const std::vector<std::string>& argv) {
  std::lock_guard lock(mutex_);
  // Recorded before the outcome is known, so failed runs and empty argument vectors also appear in
  // children().
  children_.push_back({argv, false});
  return outcome_for(argv);
}

Status ScriptedProcessRunner::spawn_detached(const std::vector<std::string>& argv) {
  std::lock_guard lock(mutex_);
  children_.push_back({argv, true});
  Result<ProcessOutput> r = outcome_for(argv);
  if (!r) return std::move(r).take_error();
  return ok_status();
}

void ScriptedProcessRunner::script(const std::string& program, Result<ProcessOutput> outcome) {
  std::lock_guard lock(mutex_);
  // A second script for the same program replaces the first, and an outcome is not used up by a
  // run, unlike the dialog answers.
  scripts_.insert_or_assign(program, std::move(outcome));
}

std::vector<ChildProcess> ScriptedProcessRunner::children() const {
  std::lock_guard lock(mutex_);
  return children_;
}

}  // namespace qm::shell::headless
