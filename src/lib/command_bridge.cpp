/*
 * Builds the table of page commands by letting each command group add its own names to one table.
 */
#include "lib/command_bridge.h"

#include "commands/agents/agent_commands.h"
#include "commands/app/app_commands.h"
#include "commands/export/export_commands.h"
#include "commands/settings/settings_commands.h"
#include "commands/tasks/task_commands.h"
#include "commands/window/window_commands.h"

namespace qm {

// The table is returned by value, and the caller has to keep it alive as long as the handler made
// from it.
shell::CommandTable build_command_table() {
  shell::CommandTable table;
  commands::add_task_commands(table);
  commands::add_settings_commands(table);
  commands::add_app_commands(table);
  commands::add_agent_commands(table);
  commands::add_export_commands(table);
  commands::add_window_commands(table);
  return table;
}

}  // namespace qm
