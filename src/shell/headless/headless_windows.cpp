#include "shell/headless/headless_platform.h"

#include <algorithm>

namespace qm::shell::headless {

namespace {
Error not_found(const std::string& label) { return err("window not found: " + label); }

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
  Error e = err(it->second);
  scripted_failures_.erase(it);
  return e;
}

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

Status HeadlessWindowHost::show(const std::string& label) {
  return change(label, "show", [](HeadlessWindow& w) { w.visible = true; });
}

Status HeadlessWindowHost::hide(const std::string& label) {
  return change(label, "hide", [](HeadlessWindow& w) {
    w.visible = false;
    w.focused = false;
  });
}

Status HeadlessWindowHost::focus(const std::string& label) {
  return change(label, "focus", [](HeadlessWindow& w) { w.focused = w.visible && w.focusable; });
}

Status HeadlessWindowHost::set_size(const std::string& label, Size logical) {
  return change(label, "set_size", [&](HeadlessWindow& w) {
    w.size = logical;
    note_held_size(w);
  });
}

Status HeadlessWindowHost::set_min_size(const std::string& label, std::optional<Size> logical) {
  return change(label, "set_min_size", [&](HeadlessWindow& w) {
    w.min_size = logical;
    note_held_size(w);
  });
}

Status HeadlessWindowHost::set_max_size(const std::string& label, std::optional<Size> logical) {
  return change(label, "set_max_size", [&](HeadlessWindow& w) {
    w.max_size = logical;
    note_held_size(w);
  });
}

Status HeadlessWindowHost::set_position(const std::string& label, Position logical) {
  return change(label, "set_position", [&](HeadlessWindow& w) { w.position = logical; });
}

Status HeadlessWindowHost::set_resizable(const std::string& label, bool resizable) {
  return change(label, "set_resizable", [&](HeadlessWindow& w) {
    w.resizable = resizable;
    note_held_size(w);
  });
}

Status HeadlessWindowHost::set_focusable(const std::string& label, bool focusable) {
  return change(label, "set_focusable", [&](HeadlessWindow& w) { w.focusable = focusable; });
}

Status HeadlessWindowHost::set_always_on_top(const std::string& label, bool on_top) {
  return change(label, "set_always_on_top", [&](HeadlessWindow& w) { w.always_on_top = on_top; });
}

Status HeadlessWindowHost::set_ignore_cursor_events(const std::string& label, bool ignore) {
  return change(label, "set_ignore_cursor_events",
                [&](HeadlessWindow& w) { w.ignore_cursor_events = ignore; });
}

Status HeadlessWindowHost::set_panel_behaviour(const std::string& label, const PanelBehaviour& behaviour) {
  return change(label, "set_panel_behaviour", [&](HeadlessWindow& w) {
    if (behaviour.non_activating) w.non_activating = *behaviour.non_activating;
    if (behaviour.all_workspaces) w.all_workspaces = *behaviour.all_workspaces;
    if (behaviour.level) w.level = *behaviour.level;
  });
}

Status HeadlessWindowHost::raise_without_focus(const std::string& label) {
  return change(label, "raise_without_focus", [](HeadlessWindow& w) {
    w.visible = true;
    ++w.raises;
  });
}

Status HeadlessWindowHost::start_dragging(const std::string& label) {
  return change(label, "start_dragging", [](HeadlessWindow& w) { ++w.drag_starts; });
}

Result<double> HeadlessWindowHost::scale_factor(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(label)) return not_found(label);
  return scale_;
}

Result<Position> HeadlessWindowHost::outer_position(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return not_found(label);
  return Position{it->second.position.x * scale_, it->second.position.y * scale_};
}

Result<Position> HeadlessWindowHost::inner_position(const std::string& label) {
  return outer_position(label);  // undecorated twin: no frame
}

Result<Size> HeadlessWindowHost::inner_size(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return not_found(label);
  return Size{it->second.size.width * scale_, it->second.size.height * scale_};
}

Result<Size> HeadlessWindowHost::outer_size(const std::string& label) { return inner_size(label); }

Result<bool> HeadlessWindowHost::is_visible(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return not_found(label);
  return it->second.visible;
}

Result<std::optional<Monitor>> HeadlessWindowHost::current_monitor(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!windows_.count(label)) return not_found(label);
  return std::optional<Monitor>(monitor_);
}

Result<std::optional<Monitor>> HeadlessWindowHost::primary_monitor() {
  std::lock_guard lock(mutex_);
  return std::optional<Monitor>(monitor_);
}

void HeadlessWindowHost::on_window_event(const std::string& label, WindowEventHandler handler) {
  std::lock_guard lock(mutex_);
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

void HeadlessWindowHost::fire(const WindowEvent& event) {
  std::vector<WindowEventHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(event.label);
    if (it != windows_.end()) {
      if (event.kind == WindowEventKind::Moved) {
        it->second.position = {event.position.x / scale_, event.position.y / scale_};
      } else if (event.kind == WindowEventKind::Resized) {
        it->second.size = {event.size.width / scale_, event.size.height / scale_};
      } else if (event.kind == WindowEventKind::Focused) {
        it->second.focused = true;
      } else if (event.kind == WindowEventKind::Unfocused) {
        it->second.focused = false;
      }
    }
    auto h = handlers_.find(event.label);
    if (h != handlers_.end()) handlers = h->second;
  }
  for (auto& handler : handlers) handler(event);
}

}  // namespace qm::shell::headless
