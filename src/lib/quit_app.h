#pragma once

#include "shell/app.h"
#include "shell/command_table.h"

namespace qm {

// The orderly way out, for Quit and for a logout or kill: stores the main window's geometry and
// pauses every running focus timer (adding its elapsed time to its task), then asks the event
// loop to exit with status 0. A poisoned lock skips the wrap-up, not the exit. Main thread.
void quit_with_wrap_up(shell::App& app);

void add_quit_command(shell::CommandTable& table);

}  // namespace qm
