#pragma once

// What the on-demand floating windows (the reminder popup, the capsule preview, quick capture)
// share: how they are built and the order in which a show settles them.

#include "shell/app.h"
#include "support/json_text.h"
#include "window/geometry.h"

#include <string>

namespace qm::window {

// Hidden at first, undecorated, transparent, shadowless, above others, out of the taskbar,
// not resizable, showing the page's view of the same name as the label.
shell::WindowConfig floating_panel_config(const std::string& label, const std::string& title, double width,
                                          double height, bool takes_focus);

// Floats the panel, sizes and places it, raises it without the keyboard, floats it again once
// mapped and settles its frame. A non-activating panel never takes the keyboard; any other takes
// it when the user clicks it. Failures of the window calls are ignored.
void show_placed_panel(shell::App& app, const std::string& label, bool over_fullscreen, double width,
                       double height, LogicalPoint at, bool non_activating);

// A payload event goes out twice: a page whose listener was not ready for the first still gets it.
void emit_twice(shell::App& app, const std::string& event, const json::Text& payload);

}  // namespace qm::window
