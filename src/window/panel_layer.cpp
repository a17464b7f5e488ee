/*
 * Wraps the shell's window calls and holds the atomics shared by the code that moves or lays out
 * the main window. A layout takes a number from next_frame_epoch, and refresh_window_frame
 * compares it once it runs on the main thread. The tasks run there discard shell errors, while
 * move_main_window and frame_window return them and leave marking the move to their callers.
 */
#include "window/panel_layer.h"

#include <chrono>
#include <limits>

namespace qm::window {
namespace {

// Runs at once on the main thread, else queued there; the window calls inside then act at once.
void on_main_thread(shell::App& app, std::function<void()> task) {
  if (app.main_thread().is_main_thread()) {
    task();
  } else {
    app.main_thread().post(std::move(task));
  }
}

}  // namespace

PanelAtomics& panel_atomics() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static PanelAtomics atomics;
  return atomics;
}

double main_window_scale(shell::App& app) {
  Result<shell::WindowReading> r = app.windows().read(kMainLabel);
  // A zero or negative scale counts as unreadable, so callers can divide by the result.
  return r && r->scale_factor > 0 ? r->scale_factor : 1.0;
}

bool window_visible(shell::App& app, const std::string& label) {
  Result<shell::WindowReading> r = app.windows().read(label);
  return r && r->visible;
}

std::uint64_t now_ms(shell::App& app) {
  const std::int64_t ms = app.clock().now_ms();
  // Casting a negative time would give a huge unsigned value; is_user_move treats 0 as no usable
  // time.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Comparing with max - b detects the overflow without causing it.
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

void mark_programmatic_move(shell::App& app, std::uint64_t span_ms) {
  // Marking 220 ms at time 1000 makes moves up to and including 1220 count as the program's.
  panel_atomics().programmatic_move_until_ms.exchange(saturating_add(now_ms(app), span_ms));
}

// fetch_add returns the old value, so adding one gives the number this call took, distinct from
// that of a concurrent caller.
std::uint64_t next_frame_epoch() { return panel_atomics().main_window_frame_epoch.fetch_add(1) + 1; }

Status move_main_window(shell::App& app, LogicalPoint target) {
  return app.windows().set_frame(kMainLabel, {.position = shell::Position{target.x, target.y}});
}

Status frame_window(shell::App& app, const std::string& label, shell::Size size, LogicalPoint place,
                    shell::NewSizeShows shows) {
  return app.windows().set_frame(
      label, {.size = size, .position = shell::Position{place.x, place.y}, .new_size_shows = shows});
}

void show_non_activating_window(shell::App& app, const std::string& label) {
  // The label is copied because a queued task can outlive the caller's string; app is held by
  // reference and must outlive the task.
  on_main_thread(app, [&app, label] {
    shell::PanelBehaviour panel;
    panel.non_activating = true;
    (void)app.windows().set_behaviour(label, {.panel = panel});
    (void)app.windows().present(label, shell::WindowPresence::raised_without_focus);
  });
}

void apply_fullscreen_overlay_mode(shell::App& app, const std::string& label, bool show_over_fullscreen,
                                   bool non_activating) {
  on_main_thread(app, [&app, label, show_over_fullscreen, non_activating] {
    shell::PanelBehaviour panel;
    panel.non_activating = non_activating;
    panel.all_workspaces = show_over_fullscreen;
    panel.level =
        show_over_fullscreen && non_activating ? shell::PanelLevel::Status : shell::PanelLevel::Floating;
    (void)app.windows().set_behaviour(label, {.panel = panel});
    // Presenting a hidden panel would put it on screen, so only a visible one is raised.
    if (show_over_fullscreen && non_activating && window_visible(app, label)) {
      (void)app.windows().present(label, shell::WindowPresence::raised_without_focus);
    }
  });
}

void refresh_window_frame(shell::App& app, const std::string& label, std::optional<std::uint64_t> epoch,
                          double width, double height, double x, double y) {
  on_main_thread(app, [&app, label, epoch, width, height, x, y] {
    // Checked inside the task, since a newer layout can take an epoch while this one is queued.
    if (epoch && panel_atomics().main_window_frame_epoch.load() != *epoch) return;
    // Marked before the frame changes, so that the resulting move event finds the span already
    // set.
    mark_programmatic_move(app, kFrameRefreshMoveMs);
    (void)frame_window(app, label, {width, height}, {x, y});
    if (window_visible(app, label))
      (void)app.windows().present(label, shell::WindowPresence::raised_without_focus);
  });
}

}  // namespace qm::window
