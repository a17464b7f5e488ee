#pragma once

#include "shell/command_table.h"

namespace qm {

// The page commands that read or change tasks and subtasks: one store operation each under
// the database lock; a successful change emits "tasks-updated" while the lock is still held.
void add_task_commands(shell::CommandTable& table);

}  // namespace qm
