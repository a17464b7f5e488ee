#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// The window commands of the pages.
void add_window_commands(shell::CommandTable& table);

}  // namespace qm::commands
