#pragma once

#include "db/db_state.h"
#include "shell/app.h"

#include <memory>

namespace qm::commands {

// The orderly way out, for Quit and for a logout or kill: stores the main window's geometry and
// pauses every running focus timer (adding its elapsed time to its task), then asks the event
// loop to exit with status 0. A poisoned lock skips the wrap-up, not the exit. Main thread.
void quit_with_wrap_up(shell::App& app);

Result<json::Text> quit_app(shell::App& app, const std::shared_ptr<DbState>& state);

}  // namespace qm::commands
