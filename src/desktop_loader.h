#pragma once

namespace qm {

// Loads the desktop module that lies beside the executable and runs the desktop application;
// returns its exit status, or 1 with a message when the module cannot be loaded.
int run_desktop_module();

}  // namespace qm
