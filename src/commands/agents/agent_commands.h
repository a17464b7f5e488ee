#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// The agent-session, AI tool detection and integration information commands.
void add_agent_commands(shell::CommandTable& table);

}  // namespace qm::commands
