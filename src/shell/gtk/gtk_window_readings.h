#pragma once

#include "shell/geometry.h"
#include "shell/gtk/gtk_view.h"
#include "shell/ports/window_host.h"

#include <optional>

namespace qm::shell::gtk {

// What GTK and the window system say of the window now, in physical pixels. Main thread.
WindowReading read_window(View& v);
// The primary monitor, else the first one. Main thread.
std::optional<Monitor> primary_monitor_now();

}  // namespace qm::shell::gtk
