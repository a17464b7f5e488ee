#pragma once

// What the on-demand floating windows (the reminder popup, the capsule preview, quick capture)
// share: how they are built and the order in which a show settles them.

#include "shell/app.h"
#include "window/geometry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qm::window {

// Hidden at first, undecorated, transparent, shadowless, above others, out of the taskbar,
// not resizable, showing the page's view of the same name as the label.
shell::WindowConfig floating_panel_config(const std::string& label, const std::string& title, double width,
                                          double height, bool takes_focus);

// Floats the panel without activating the application, sizes and places it, shows it (raised
// without the keyboard, or by the window system's ordinary show), floats it again once mapped
// and settles its frame. Failures of the window calls are ignored.
void show_placed_panel(shell::App& app, const std::string& label, bool over_fullscreen, double width,
                       double height, LogicalPoint at, bool raise_without_focus);

// A payload event goes out twice: a page whose listener was not ready for the first still gets it.
void emit_twice(shell::App& app, const std::string& event, const nlohmann::json& payload);

}  // namespace qm::window
