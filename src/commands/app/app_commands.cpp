/*
 * Registers the quit and page-error commands; the latter takes the raw call and reads its own
 * arguments, so it needs no binding.
 */
#include "commands/app/app_commands.h"

#include "commands/app/quit_app.h"
#include "commands/app/report_page_error.h"
#include "commands/binder.h"

namespace qm::commands {

void add_app_commands(shell::CommandTable& table) {
  add_commands(table, {
                          {"quit_app", param::bind(quit_app, kDbState)},
                          {"report_page_error", report_page_error},
                      });
}

}  // namespace qm::commands
