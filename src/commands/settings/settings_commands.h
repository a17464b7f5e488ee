#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// The settings record and the local API's access token.
void add_settings_commands(shell::CommandTable& table);

}  // namespace qm::commands
