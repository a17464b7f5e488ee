#pragma once

#include "shell/gtk/gtk_view.h"

#include <string>

namespace qm::shell::gtk {

// The RGBA visual only while a compositing manager runs; an opaque window otherwise, and the
// page is told which through the root attribute data-window-surface.
bool is_translucent(const View& view);
std::string surface_script(bool translucent);
void apply_surface(View& view);
// The screen began or stopped compositing: a window that may be translucent is made again with
// the visual that fits now, in its place, and its page told.
void resurface(View& view);

// A window that ignores the cursor takes the pointer nowhere: clicks reach what lies below.
void apply_input_shape(View& view);

}  // namespace qm::shell::gtk
