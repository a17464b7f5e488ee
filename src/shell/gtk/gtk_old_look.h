#pragma once

#include "shell/gtk/gtk_view.h"

namespace qm::shell::gtk {

// A window on screen given a new frame keeps the screen's old look there until its page has
// drawn for the new size: the old pixels stay in place and the rest of the new frame shows what
// the screen showed. `frame` is the new one in physical root coordinates; `bottom_stays` when
// its bottom edge is the old one (the window grows or shrinks at the top).
void keep_old_look(View& view, Rect frame, bool bottom_stays);
// The page has drawn for the new size (or did not in time): the window shows it.
void end_old_look(View& view);

}  // namespace qm::shell::gtk
