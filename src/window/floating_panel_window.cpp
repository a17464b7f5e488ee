/*
 * Builds the configuration shared by the on-demand panels and runs the sequence that brings one on
 * screen. Panels start hidden, so show_placed_panel can set the overlay mode and frame before
 * anything is raised, then apply both again afterwards.
 */
#include "window/floating_panel_window.h"

#include "window/panel_layer.h"

namespace qm::window {

shell::WindowConfig floating_panel_config(const std::string& label, const std::string& title, double width,
                                          double height, bool takes_focus) {
  shell::WindowConfig c;
  c.label = label;
  // The label is joined as it is, so it must be usable in a query string: "capsule-preview" gives
  // index.html?view=capsule-preview.
  c.url = "index.html?view=" + label;
  c.title = title;
  c.size = {width, height};
  c.visible = false;
  c.decorations = false;
  c.transparent = true;
  c.shadow = false;
  c.always_on_top = true;
  c.resizable = false;
  c.focus = takes_focus;
  c.skip_taskbar = true;
  return c;
}

void show_placed_panel(shell::App& app, const std::string& label, bool over_fullscreen, double width,
                       double height, LogicalPoint at, bool non_activating) {
  apply_fullscreen_overlay_mode(app, label, over_fullscreen, non_activating);
  (void)frame_window(app, label, {width, height}, at);
  if (non_activating) {
    show_non_activating_window(app, label);
  } else {
    // Shown where the user is typing, it must not take the keys; a click gives it them.
    (void)app.windows().present(label, shell::WindowPresence::raised_without_focus);
  }
  // Repeated because the first pass may have run on a window that was still hidden.
  apply_fullscreen_overlay_mode(app, label, over_fullscreen, non_activating);
  refresh_window_frame(app, label, std::nullopt, width, height, at.x, at.y);
}

void emit_twice(shell::App& app, const std::string& event, const json::Text& payload) {
  (void)app.events().emit(event, payload);
  (void)app.events().emit(event, payload);
}

}  // namespace qm::window
