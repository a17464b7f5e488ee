#pragma once

#include "shell/gtk/gtk_view.h"

namespace qm::shell::gtk {

// Each shows the window at its own place, back from being minimised too; main thread only.
void show_window(View& v);
void hide_window(View& v);
void focus_window(View& v);
void raise_without_focus(View& v);

// The window's place in logical points: while it is on screen, the place asked for until the
// manager answers, then where the window system has it; else where it is shown next (GTK would
// report the last place asked for, not where it was). `reported` is the window system's place
// in physical pixels, which the caller has read already.
Position believed_place(View& v, Position reported);
// Its place is the one last asked for, until the window system reports another (a move of the
// user's, or the manager's answer); main thread only.
void note_place(View& v, Position reported);

}  // namespace qm::shell::gtk
