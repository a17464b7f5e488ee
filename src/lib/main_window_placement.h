#pragma once

#include "shell/app.h"

namespace qm {

// Shows the window "main" at its declared size where the panel mode puts a panel without a
// saved position: 24 points from the right edge and 52 below the top of the work area. Stands
// in for applying the stored window mode until the window modes exist.
Status show_main_window_as_panel(shell::App& app);

}  // namespace qm
