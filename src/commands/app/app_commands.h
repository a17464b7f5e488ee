#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// The application's own commands.
void add_app_commands(shell::CommandTable& table);

}  // namespace qm::commands
