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
  // Moved and Resized: the window manager's answer to the program's own request (late, or
  // changed by the manager), not a change the user made.
  bool answers_request = false;
};

using WindowEventHandler = std::function<void(const WindowEvent&)>;

// How far above other windows a floating panel stays. X11 has one keep-above layer, so both
// keep the window above; the level is recorded for the day a window manager tells them apart.
enum class PanelLevel { Floating, Status };

// A floating panel's behaviour; fields left empty keep their current value.
struct PanelBehaviour {
  // Shown and raised without taking the keyboard (no focus on map, no focus on click).
  std::optional<bool> non_activating{};
  // On every workspace (sticky), for the panels that float over everything.
  std::optional<bool> all_workspaces{};
  std::optional<PanelLevel> level{};
};

// How a window takes input and floats; fields left empty keep their current value.
struct WindowBehaviour {
  std::optional<bool> focusable{};
  std::optional<bool> ignore_cursor_events{};
  std::optional<bool> always_on_top{};
  // Makes the window a floating panel, kept above ordinary windows.
  std::optional<PanelBehaviour> panel{};
};

// How a window may be resized; a fixed-size window is held at its size.
struct SizeRules {
  bool resizable = true;
  std::optional<Size> min_size{};  // logical
  std::optional<Size> max_size{};  // logical
};

// What a window on screen shows of a new size before its page has drawn for it.
enum class NewSizeShows {
  // Whatever the window system shows at once.
  at_once,
  // Nothing: the page changes its whole face for it (the main window's mode, the capsule's
  // edge strip).
  page_frame_veiled,
  // What the screen showed there before, the window's old pixels kept in place: the page lays
  // out part of itself anew (the capsule's room above and below the pill).
  page_frame_over_old_look,
};

// A new size and place for a window, in logical points; a field left empty keeps its value.
// Both go to the window manager as one request.
struct FrameRequest {
  std::optional<Size> size{};
  std::optional<Position> position{};
  NewSizeShows new_size_shows = NewSizeShows::at_once;
};

enum class WindowPresence {
  hidden,
  shown,
  // Mapped if needed and put on top of the stack without giving it the focus.
  raised_without_focus,
  // Shown, raised and given the keyboard.
  focused,
};

// What the window system says of a window now; a window not on screen reports the place it is
// shown at next. While a request of the program waits for the window manager's answer, the
// frame is the one asked for.
struct WindowReading {
  double scale_factor = 1.0;
  Position outer_position;  // physical
  Position inner_position;  // physical
  Size outer_size;          // physical
  Size inner_size;          // physical
  bool visible = false;
  bool mapped = false;             // on screen: shown, and not minimised
  std::optional<Monitor> monitor;  // the one it is on
};

// The windows of the application, addressed by label. Every method may be called from any
// thread: on the main thread it acts at once; elsewhere a change is queued to the main thread
// and a reading waits for its answer (so never read while holding the database lock).
// A label that names no window gives the error "window not found: <label>".
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual Status create(const WindowConfig& config) = 0;
  virtual bool exists(const std::string& label) = 0;
  virtual std::vector<std::string> labels() = 0;

  virtual Status present(const std::string& label, WindowPresence presence) = 0;
  virtual Status set_frame(const std::string& label, const FrameRequest& frame) = 0;
  virtual Status set_size_rules(const std::string& label, const SizeRules& rules) = 0;
  virtual Status set_behaviour(const std::string& label, const WindowBehaviour& behaviour) = 0;
  // Begins a move of the window by the pointer (a press on a drag area of the page).
  virtual Status start_dragging(const std::string& label) = 0;

  virtual Result<WindowReading> read(const std::string& label) = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;

  // Handlers run on the main thread, in the order they were added.
  virtual void on_window_event(const std::string& label, WindowEventHandler handler) = 0;
};

}  // namespace qm::shell
