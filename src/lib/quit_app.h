#pragma once

#include "shell/command_table.h"

namespace qm {

// The orderly way out: pauses every running focus timer (adding its elapsed time to its task),
// then asks the event loop to exit with status 0. A poisoned lock skips the pausing, not the exit.
void add_quit_command(shell::CommandTable& table);

}  // namespace qm
