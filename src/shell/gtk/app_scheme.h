#pragma once

#include "shell/context.h"

#include <webkit2/webkit2.h>

namespace qm::shell::gtk {

// Registers app:// on the web context, answered from the context's asset table. The context
// must outlive the web context.
void register_app_scheme(WebKitWebContext* web_context, const Context& context);

// True for app://localhost/... addresses: the only ones a view may show.
bool is_app_address(const char* uri);

}  // namespace qm::shell::gtk
