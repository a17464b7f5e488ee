#pragma once

#include "shell/command_table.h"

namespace qm {

// The main window's mode, size, click-through and capsule-layout commands.
void add_main_window_commands(shell::CommandTable& table);

}  // namespace qm
