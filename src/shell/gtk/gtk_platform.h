#pragma once

#include "shell/platform.h"
#include "support/result.h"

#include <memory>

namespace qm::shell::gtk {

// The real desktop: GTK 3 on X11 (the backend is forced), WebKitGTK views of the embedded
// pages. Fails when no display can be opened; nothing of GTK or WebKit is created then.
Result<std::unique_ptr<Platform>> make_gtk_platform();

}  // namespace qm::shell::gtk
