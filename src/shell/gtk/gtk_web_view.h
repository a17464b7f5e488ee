#pragma once

#include "shell/gtk/gtk_view.h"

#include <webkit2/webkit2.h>

namespace qm::shell::gtk {

// The view's page scripts, run at each document start: the bootstrap, the surface, the
// first-frame report.
void install_page_scripts(View& view);

// The web view of a window, with its content manager, bridge and scripts, locked to app://
// pages. It shares the web process of `related` when there is one, else starts in `context`.
WebKitWebView* new_web_view(View& view, WebKitWebContext* context, WebKitWebView* related);

// Other programs can drop nothing on the window; the page's own drags still work.
void refuse_foreign_drops(View& view);

}  // namespace qm::shell::gtk
