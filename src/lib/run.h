#pragma once

namespace qm {

// Starts the desktop application and runs its event loop; returns the exit status.
int run();

}  // namespace qm
