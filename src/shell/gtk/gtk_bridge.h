#pragma once

#include "shell/gtk/gtk_windows.h"

namespace qm::shell::gtk {

// Installs the page's call channel on a view: a script message handler with reply named
// "quillmere", whose calls go to the App and whose one reply resolves or rejects the page's
// Promise.
void install_bridge(View& view);

}  // namespace qm::shell::gtk
