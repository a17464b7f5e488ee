#pragma once

#include "shell/gtk/gtk_old_look.h"
#include "shell/gtk/gtk_view.h"

#include <jsc/jsc.h>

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

// A window on screen given a new size (logical points) wears the veil until its page has drawn
// a frame at that size, or for a short while at most.
void veil_until_drawn_at(View& view, Size size);
// Or it keeps the screen's old look at its new frame (physical root coordinates) until then:
// for a page that lays out part of itself anew.
void keep_old_look_until_drawn_at(View& view, Size size, Rect frame, OldPixelsStay old_pixels);
// The page's message: null for its first frame, else the number of the size it has drawn for.
void frame_reported(View& view, JSCValue* message);

}  // namespace qm::shell::gtk
