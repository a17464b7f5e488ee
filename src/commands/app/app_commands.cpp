#include "commands/app/app_commands.h"

#include "commands/app/quit_app.h"
#include "commands/binder.h"

namespace qm::commands {

void add_app_commands(shell::CommandTable& table) {
  add_commands(table, {
                          {"quit_app", param::bind(quit_app, kDbState)},
                      });
}

}  // namespace qm::commands
