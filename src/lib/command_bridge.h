#pragma once

#include "shell/command_table.h"

namespace qm {

// Every application command the pages can call, by exact name. A name not in it is answered
// by the shell with "Command {} not found".
shell::CommandTable build_command_table();

}  // namespace qm
