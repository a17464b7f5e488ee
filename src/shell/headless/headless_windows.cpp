/*
 * Plays a window system in memory: windows are records found by label, and operations change a
 * record instead of a real window. Requests to alter an existing window pass through change, which
 * applies scripted failures and holds mutex_. Positions and sizes are stored unscaled and
 * multiplied by scale_ for readings and reports. With a late window manager, frames and size rules
 * wait in waiting_ until answer_requests applies them and delivers the resulting events. Handlers
 * run with mutex_ released, so they can call the host again.
 */
#include "shell/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace qm::shell::headless {

namespace {
Error not_found(const std::string& label) { return err("window not found: " + label); }

// The maximum is applied last, so it wins over a larger minimum: 200x100 with minimum 300x50 and
// maximum 250x400 becomes 300x100, then 250x100. A window that is not resizable ignores both
// limits.
Size held_size(const HeadlessWindow& w) {
  if (!w.resizable) return w.size;
  Size held = w.size;
  if (w.min_size) held = {std::max(held.width, w.min_size->width), std::max(held.height, w.min_size->height)};
  if (w.max_size) held = {std::min(held.width, w.max_size->width), std::min(held.height, w.max_size->height)};
  return held;
}

void note_held_size(HeadlessWindow& w) {
  const Size held = held_size(w);
  if (w.held_sizes.empty() || !(w.held_sizes.back() == held)) w.held_sizes.push_back(held);
}
}  // namespace

Status HeadlessWindowHost::fail_if_scripted(const std::string& operation) {
  auto it = scripted_failures_.find(operation);
  if (it == scripted_failures_.end()) return ok_status();
  // The error is copied before erase invalidates it. A scripted failure works once: the next call
  // of that operation goes through.
  Error e = err(it->second);
  scripted_failures_.erase(it);
  return e;
}

// The scripted failure is checked before the label, so it is used up even when the window does not
// exist. f runs with mutex_ held and must not call methods that lock it.
template <class F>
Status HeadlessWindowHost::change(const std::string& label, const char* operation, F&& f) {
  std::lock_guard lock(mutex_);
  Status scripted = fail_if_scripted(operation);
  if (!scripted) return scripted;
  auto it = windows_.find(label);
  if (it == windows_.end()) return not_found(label);
  f(it->second);
  return ok_status();
}

Status HeadlessWindowHost::create(const WindowConfig& config) {
  std::lock_guard lock(mutex_);
  Status scripted = fail_if_scripted("create");
  if (!scripted) return scripted;
  if (windows_.count(config.label)) return err("a window labelled " + config.label + " exists");
  HeadlessWindow w;
  w.config = config;
  w.visible = config.visible;
  w.focused = config.visible && config.focus && config.focusable;
  w.focusable = config.focusable;
  w.always_on_top = config.always_on_top;
  w.resizable = config.resizable;
  w.size = config.size;
  w.min_size = config.min_size;
  w.max_size = config.max_size;
  if (config.position) w.position = *config.position;
  note_held_size(w);
  windows_.emplace(config.label, std::move(w));
  order_.push_back(config.label);
  return ok_status();
}

bool HeadlessWindowHost::exists(const std::string& label) {
  std::lock_guard lock(mutex_);
  return windows_.count(label) != 0;
}

std::vector<std::string> HeadlessWindowHost::labels() { return created_order(); }

Status HeadlessWindowHost::present(const std::string& label, WindowPresence presence) {
  return change(label, "present", [presence](HeadlessWindow& w) {
    switch (presence) {
      case WindowPresence::hidden:
        w.visible = false;
        w.focused = false;
        break;
      case WindowPresence::shown:
        w.visible = true;
        break;
      case WindowPresence::raised_without_focus:
        w.visible = true;
        ++w.raises;
        break;
      case WindowPresence::focused:
        // Focusing does not show the window: a hidden one ends up unfocused, so it must be
        // presented as shown first.
        w.focused = w.visible && w.focusable;
        break;
    }
  });
}

Status HeadlessWindowHost::set_frame(const std::string& label, const FrameRequest& frame) {
  return change(label, "set_frame", [&](HeadlessWindow& w) {
    if (!manager_.late) {
      apply_request(w, frame);
      return;
    }
    std::optional<Position> position;
    std::optional<Size> size;
    if (frame.position) position = Position{frame.position->x * scale_, frame.position->y * scale_};
    if (frame.size) size = Size{frame.size->width * scale_, frame.size->height * scale_};
    // The request is noted in scaled units, the ones read() and answer_requests use with w.asked;
    // at scale 2 a position of 100, 50 is noted as 200, 100. The window's own position and size
    // stay as they are until answer_requests runs.
    w.asked.ask(position, size, std::chrono::steady_clock::now());
    waiting_.push_back({label, frame, std::nullopt});
  });
}

void HeadlessWindowHost::apply_rules(HeadlessWindow& w, const SizeRules& rules) {
  w.resizable = rules.resizable;
  w.min_size = rules.min_size;
  w.max_size = rules.max_size;
  // w.size is left alone; only the size the new limits allow is noted. A resizable 400x300 window
  // given a minimum of 500x200 keeps 400x300 and notes 500x300.
  note_held_size(w);
}

void HeadlessWindowHost::apply_request(HeadlessWindow& w, const FrameRequest& frame) {
  // The size goes first because the clamp below works with the new w.size.
  if (frame.size) {
    w.size = *frame.size;
    note_held_size(w);
  }
  if (!frame.position) return;
  Position at = *frame.position;
  // Keeps at least a tenth of the window's width and height within the screen's span. The bounds
  // are divided by scale_ to match the unscaled position. On a 1920x1080 screen at the origin with
  // scale 1, a 400x300 window may have x from -360 to 1880 and y from -270 to 1050.
  if (manager_.clamp) {
    const Rect& screen = monitor_.bounds;
    const double left = screen.position.x / scale_, top = screen.position.y / scale_;
    const double right = left + screen.size.width / scale_, bottom = top + screen.size.height / scale_;
    at.x = std::clamp(at.x, left - 0.9 * w.size.width, right - 0.1 * w.size.width);
    at.y = std::clamp(at.y, top - 0.9 * w.size.height, bottom - 0.1 * w.size.height);
  }
  w.position = at;
}

void HeadlessWindowHost::set_window_manager(WindowManagerModel model) {
  std::lock_guard lock(mutex_);
  manager_ = model;
}

std::size_t HeadlessWindowHost::waiting_requests() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void HeadlessWindowHost::answer_requests() {
  std::vector<WindowEvent> reports;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole queue means requests made by handlers during delivery wait for the next
    // call.
    std::vector<WaitingRequest> requests = std::exchange(waiting_, {});
    // As when places went out at once and sizes later: a place overtakes the sizes before it.
    if (manager_.reorder) {
      // The order within each group is kept: size A, place B, size C, place D becomes B, D, A, C.
      // A request with both parts, or with rules, stays among the later ones.
      std::stable_partition(requests.begin(), requests.end(),
                            [](const WaitingRequest& r) { return r.frame.position && !r.frame.size; });
    }
    for (const WaitingRequest& request : requests) {
      auto it = windows_.find(request.label);
      if (it == windows_.end()) continue;
      HeadlessWindow& w = it->second;
      const Position was_at = w.position;
      const Size was = w.size;
      if (request.rules) apply_rules(w, *request.rules);
      apply_request(w, request.frame);
      const Position p{w.position.x * scale_, w.position.y * scale_};
      const Size sz{w.size.width * scale_, w.size.height * scale_};
      const bool answers = w.asked.report(p, sz, std::chrono::steady_clock::now());
      // Compared after clamping, so a request that leaves the window where it was sends no event,
      // and one that changes both place and size sends Moved before Resized.
      if (!(w.position == was_at))
        reports.push_back({WindowEventKind::Moved, request.label, p, sz, false, answers});
      if (!(w.size == was))
        reports.push_back({WindowEventKind::Resized, request.label, p, sz, false, answers});
    }
  }
  for (const WindowEvent& report : reports) deliver(report);
}

Status HeadlessWindowHost::set_size_rules(const std::string& label, const SizeRules& rules) {
  return change(label, "set_size_rules", [&](HeadlessWindow& w) {
    if (manager_.late) {
      waiting_.push_back({label, {}, rules});
      return;
    }
    apply_rules(w, rules);
  });
}

Status HeadlessWindowHost::set_behaviour(const std::string& label, const WindowBehaviour& behaviour) {
  return change(label, "set_behaviour", [&](HeadlessWindow& w) {
    if (behaviour.focusable) w.focusable = *behaviour.focusable;
    if (behaviour.ignore_cursor_events) w.ignore_cursor_events = *behaviour.ignore_cursor_events;
    if (behaviour.always_on_top) w.always_on_top = *behaviour.always_on_top;
    // Handled after always_on_top, so a panel ends up on top even if the same call asked for
    // false.
    if (behaviour.panel) {
      const PanelBehaviour& panel = *behaviour.panel;
      if (panel.non_activating) w.non_activating = *panel.non_activating;
      if (panel.all_workspaces) w.all_workspaces = *panel.all_workspaces;
      if (panel.level) w.level = *panel.level;
      w.always_on_top = true;  // every panel floats
    }
  });
}

Status HeadlessWindowHost::start_dragging(const std::string& label) {
  return change(label, "start_dragging", [](HeadlessWindow& w) { ++w.drag_starts; });
}

Result<WindowReading> HeadlessWindowHost::read(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return not_found(label);
  const HeadlessWindow& w = it->second;
  WindowReading r;
  r.scale_factor = scale_;
  r.outer_position = w.asked.position({w.position.x * scale_, w.position.y * scale_});
  r.inner_position = r.outer_position;  // undecorated twin: no frame
  r.inner_size = w.asked.size({w.size.width * scale_, w.size.height * scale_});
  r.outer_size = r.inner_size;
  r.visible = w.visible;
  r.mapped = w.visible;
  r.monitor = monitor_;
  return r;
}

Result<std::optional<Monitor>> HeadlessWindowHost::primary_monitor() {
  std::lock_guard lock(mutex_);
  return std::optional<Monitor>(monitor_);
}

void HeadlessWindowHost::on_window_event(const std::string& label, WindowEventHandler handler) {
  std::lock_guard lock(mutex_);
  // The label need not belong to a window yet. Handlers run in the order added and are dropped
  // once close() has destroyed the window.
  handlers_[label].push_back(std::move(handler));
}

std::optional<HeadlessWindow> HeadlessWindowHost::window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> HeadlessWindowHost::created_order() const {
  std::lock_guard lock(mutex_);
  return order_;
}

void HeadlessWindowHost::set_scale_factor(double scale) {
  std::lock_guard lock(mutex_);
  scale_ = scale;
  monitor_.scale_factor = scale;
}

void HeadlessWindowHost::set_monitor(Monitor monitor) {
  std::lock_guard lock(mutex_);
  monitor_ = std::move(monitor);
}

void HeadlessWindowHost::fail_next(const std::string& operation, std::string error) {
  std::lock_guard lock(mutex_);
  scripted_failures_[operation] = std::move(error);
}

// The event carries scaled values, so they are divided by scale_ before being stored, and this
// happens before handlers run so that they find the window up to date. An event for an unknown
// label changes nothing but is still delivered, which close relies on for Destroyed.
void HeadlessWindowHost::fire(const WindowEvent& event) {
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(event.label);
    if (it != windows_.end()) {
      HeadlessWindow& w = it->second;
      if (event.kind == WindowEventKind::Moved) {
        w.position = {event.position.x / scale_, event.position.y / scale_};
      } else if (event.kind == WindowEventKind::Resized) {
        w.size = {event.size.width / scale_, event.size.height / scale_};
      } else if (event.kind == WindowEventKind::Focused) {
        w.focused = true;
      } else if (event.kind == WindowEventKind::Unfocused) {
        w.focused = false;
      }
    }
  }
  deliver(event);
}

void HeadlessWindowHost::deliver(const WindowEvent& event) {
  std::vector<WindowEventHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    auto h = handlers_.find(event.label);
    // Copying the list lets a handler add handlers or close the window without disturbing this
    // loop; one added now gets later events only.
    if (h != handlers_.end()) handlers = h->second;
  }
  for (auto& handler : handlers) handler(event);
}

void HeadlessWindowHost::close(const std::string& label) {
  if (!exists(label)) return;
  fire({WindowEventKind::CloseRequested, label, {}, {}});
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    // Looked up again because a CloseRequested handler runs unlocked and may have closed the
    // window itself.
    auto it = windows_.find(label);
    if (it == windows_.end()) return;
    if (it->second.config.hide_on_close) {
      it->second.visible = false;
      it->second.focused = false;
      return;
    }
    windows_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), label), order_.end());
    last = windows_.empty();
  }
  // Sent while the handlers are still registered; removing them first would lose this event.
  fire({WindowEventKind::Destroyed, label, {}, {}});
  std::function<void()> gone;
  {
    std::lock_guard lock(mutex_);
    handlers_.erase(label);
    if (last) gone = last_window_gone_;
  }
  if (gone) gone();
}

void HeadlessWindowHost::on_last_window_gone(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  last_window_gone_ = std::move(handler);
}

}  // namespace qm::shell::headless
