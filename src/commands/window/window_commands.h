#pragma once

#include "shell/command_table.h"

namespace qm {

// The commands of the reminder popup, the capsule preview, quick capture and secondary windows.
void add_on_demand_window_commands(shell::CommandTable& table);

}  // namespace qm
