#include "lib/command_bridge.h"

#include "commands/window/window_commands.h"
#include "lib/ai_commands.h"
#include "lib/quit_app.h"
#include "lib/settings_commands.h"
#include "lib/task_commands.h"

namespace qm {

shell::CommandTable build_command_table() {
  shell::CommandTable table;
  add_task_commands(table);
  add_settings_commands(table);
  add_quit_command(table);
  add_ai_commands(table);
  add_on_demand_window_commands(table);
  return table;
}

}  // namespace qm
