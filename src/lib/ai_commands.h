#pragma once

#include "shell/command_table.h"

namespace qm {

// The agent-session, AI tool detection and integration information commands.
void add_ai_commands(shell::CommandTable& table);

}  // namespace qm
