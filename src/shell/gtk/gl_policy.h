#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace qm::shell::gtk {

// Whether the web views composite with GL. On a software renderer (llvmpipe and the like) or
// with no GL at all, compositing costs seconds of shader compiling and a lot of memory, so it
// is off; on a real GPU it is on demand. QUILLMERE_HARDWARE_ACCELERATION ("never", "on-demand"
// or "always") overrides the choice. Windows are translucent only with it on (see
// gtk_windows.cpp). Main thread, after GTK is initialised; decided once.
WebKitHardwareAccelerationPolicy hardware_acceleration_policy();

// The GL renderer's name as the driver reports it; empty when no GL context can be made.
std::string gl_renderer_name();

}  // namespace qm::shell::gtk
