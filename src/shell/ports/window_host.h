#pragma once

#include "shell/geometry.h"
#include "shell/window_config.h"
#include "support/result.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::shell {

enum class WindowEventKind { Moved, Resized, Focused, Unfocused, CloseRequested, Destroyed };

struct WindowEvent {
  WindowEventKind kind;
  std::string label;
  Position position;  // physical outer position, for Moved
  Size size;          // physical inner size, for Resized
  // Unfocused only: the keyboard went to a grab (a global shortcut, a menu) while the input
  // focus stayed with this window.
  bool grab = false;
};

using WindowEventHandler = std::function<void(const WindowEvent&)>;

// How far above other windows a floating panel stays. X11 has one keep-above layer, so both
// keep the window above; the level is recorded for the day a window manager tells them apart.
enum class PanelLevel { Floating, Status };

// A floating panel's behaviour; fields left empty keep their current value.
struct PanelBehaviour {
  // Shown and raised without taking the keyboard (no focus on map, no focus on click).
  std::optional<bool> non_activating;
  // On every workspace (sticky), for the panels that float over everything.
  std::optional<bool> all_workspaces;
  std::optional<PanelLevel> level;
};

// The windows of the application, addressed by label. Every method may be called from any
// thread: on the main thread it acts at once; elsewhere a change is queued to the main thread
// and a query waits for its answer (so never query while holding the database lock).
// A label that names no window gives the error "window not found: <label>".
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual Status create(const WindowConfig& config) = 0;
  virtual bool exists(const std::string& label) = 0;
  virtual std::vector<std::string> labels() = 0;

  virtual Status show(const std::string& label) = 0;
  virtual Status hide(const std::string& label) = 0;
  virtual Status focus(const std::string& label) = 0;
  virtual Status set_size(const std::string& label, Size logical) = 0;
  virtual Status set_min_size(const std::string& label, std::optional<Size> logical) = 0;
  virtual Status set_max_size(const std::string& label, std::optional<Size> logical) = 0;
  virtual Status set_position(const std::string& label, Position logical) = 0;
  virtual Status set_resizable(const std::string& label, bool resizable) = 0;
  virtual Status set_focusable(const std::string& label, bool focusable) = 0;
  virtual Status set_always_on_top(const std::string& label, bool on_top) = 0;
  virtual Status set_ignore_cursor_events(const std::string& label, bool ignore) = 0;
  virtual Status set_panel_behaviour(const std::string& label, const PanelBehaviour& behaviour) = 0;
  // Maps the window if needed and puts it on top of the stack without giving it the focus.
  virtual Status raise_without_focus(const std::string& label) = 0;
  // Begins a move of the window by the pointer (a press on a drag area of the page).
  virtual Status start_dragging(const std::string& label) = 0;

  virtual Result<double> scale_factor(const std::string& label) = 0;
  virtual Result<Position> outer_position(const std::string& label) = 0;  // physical
  virtual Result<Position> inner_position(const std::string& label) = 0;  // physical
  virtual Result<Size> outer_size(const std::string& label) = 0;          // physical
  virtual Result<Size> inner_size(const std::string& label) = 0;          // physical
  virtual Result<bool> is_visible(const std::string& label) = 0;
  virtual Result<std::optional<Monitor>> current_monitor(const std::string& label) = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;

  // Handlers run on the main thread, in the order they were added.
  virtual void on_window_event(const std::string& label, WindowEventHandler handler) = 0;
};

}  // namespace qm::shell
