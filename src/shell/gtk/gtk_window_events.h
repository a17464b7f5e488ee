#pragma once

#include "shell/gtk/gtk_view.h"

namespace qm::shell::gtk {

// Runs the view's handlers for one event; one that fails is reported and the rest still run.
void fire_window_event(View& view, const WindowEvent& event);

// The window's moves, resizes, focus changes, close requests and end, as window events.
void connect_window_signals(View& view);

}  // namespace qm::shell::gtk
