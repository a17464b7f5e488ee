#pragma once

#include "shell/command_table.h"

namespace qm::commands {

// Export, import and the share image, each through a file dialog.
void add_export_commands(shell::CommandTable& table);

}  // namespace qm::commands
