#pragma once

#include "shell/gtk/gtk_view.h"

namespace qm::shell::gtk {

// The edge the window's old pixels stay against while its frame changes: the one that stays.
// None when the window moves and grows: the copy of the screen then holds all of the old look,
// and old pixels moving with the window would show the pill a second time.
enum class OldPixelsStay { at_top, at_bottom, nowhere };

// A window on screen given a new frame keeps the screen's old look there until its page has
// drawn for the new size: the old pixels stay in place and the rest of the new frame shows what
// the screen showed. `frame` is the new one in physical root coordinates.
void keep_old_look(View& view, Rect frame, OldPixelsStay old_pixels);
// The page has drawn for the new size (or did not in time): the window shows it.
void end_old_look(View& view);

}  // namespace qm::shell::gtk
