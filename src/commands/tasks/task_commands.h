#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// The page commands that read or change tasks and subtasks.
void add_task_commands(shell::CommandTable& table);

}  // namespace qm::commands
