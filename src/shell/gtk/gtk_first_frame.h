#pragma once

#include "shell/gtk/gtk_view.h"

namespace qm::shell::gtk {

// The page's message handler that tells the shell its first frame is drawn.
inline constexpr const char* kFirstFrameHandler = "quillmereFrame";
// The page script that sends it: two animation frames after the app's root first holds an
// element, or after the load if the page leaves the root empty.
const char* first_frame_script();

// Shows a window whose page has not drawn yet under a one-pixel veil, lifted at its first frame.
void show_veiled(View& view, bool focus_on_map);
// The page's first frame is drawn (or it never said so in time): the veil goes.
void first_frame_drawn(View& view);

}  // namespace qm::shell::gtk
