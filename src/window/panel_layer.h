#pragma once

#include "shell/app.h"
#include "window/geometry.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace qm::window {

inline constexpr const char* kMainLabel = "main";

// The process-wide atomics that tell the program's own moves of the main window from the
// user's and drop stale layout work without any lock.
struct PanelAtomics {
  std::atomic<std::uint64_t> last_user_move_ms{0};
  std::atomic<std::uint64_t> programmatic_move_until_ms{0};
  std::atomic<std::uint64_t> main_window_frame_epoch{0};
  std::atomic<std::uint64_t> move_debounce_epoch{0};
  std::atomic<bool> capsule_drawer_active{false};
};
PanelAtomics& panel_atomics();

// How long after the program moves the main window a move event still counts as its own.
inline constexpr std::uint64_t kModeSwitchMoveMs = 260;
inline constexpr std::uint64_t kLayoutMoveMs = 240;
inline constexpr std::uint64_t kFrameRefreshMoveMs = 220;

// The main window's scale factor; 1.0 when it cannot be read.
double main_window_scale(shell::App& app);
// Whether the window is shown; a failed reading counts as not.
bool window_visible(shell::App& app, const std::string& label);

// Milliseconds since 1970 on the application's clock; 0 before 1970.
std::uint64_t now_ms(shell::App& app);
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);
// PROGRAMMATIC_MOVE_UNTIL_MS = now + span.
void mark_programmatic_move(shell::App& app, std::uint64_t span_ms);
// Increments MAIN_WINDOW_FRAME_EPOCH and returns the new value.
std::uint64_t next_frame_epoch();

// Moves the main window. The shell's error is returned.
Status move_main_window(shell::App& app, LogicalPoint target);
// Sizes and places a window in one request, so the window manager never applies the place with
// the old size; `shows` says what the window shows of the new size until its page has drawn
// for it. The shell's error is returned.
Status frame_window(shell::App& app, const std::string& label, shell::Size size, LogicalPoint place,
                    shell::NewSizeShows shows = shell::NewSizeShows::at_once);

// Shows a panel without taking the keyboard and raises it. Any thread; runs on the main thread.
void show_non_activating_window(shell::App& app, const std::string& label);

// How a panel floats: on every workspace when show_over_fullscreen (at the status level while
// non-activating, else the floating level), otherwise on the current one at the floating
// level; non-activating panels never take the keyboard on show. A visible non-activating
// panel over everything is raised. Any thread; runs on the main thread.
void apply_fullscreen_overlay_mode(shell::App& app, const std::string& label, bool show_over_fullscreen,
                                   bool non_activating);

// Settles a window's frame after a layout: size and position in one request (marked as the
// program's), then a raise when visible. With an epoch, a refresh that a newer main-window layout has
// overtaken does nothing. Any thread; runs on the main thread.
void refresh_window_frame(shell::App& app, const std::string& label, std::optional<std::uint64_t> epoch,
                          double width, double height, double x, double y);

}  // namespace qm::window
