#pragma once

#include "shell/command_table.h"

namespace qm {

// get_settings and save_settings: the one settings record, carried into launch at login and
// announced with "settings-updated" after the database lock is released.
void add_settings_commands(shell::CommandTable& table);

}  // namespace qm
