/*
 * Registers the quit_app command, which pauses running focus timers and then asks the application
 * to exit with status 0.
 */
#include "lib/quit_app.h"

#include "lib/command_params.h"
#include "lib/db_state.h"

namespace qm {
namespace {

Result<nlohmann::json> quit_app_body(shell::App& app, const std::shared_ptr<DbState>& state) {
  {
    // The scope releases the lock before the exit request.
    auto db = state->lock();
    if (db) (void)(*db)->pause_all_running_focus();
  }
  app.exit(0);
  return nlohmann::json(nullptr);
}

}  // namespace

void add_quit_command(shell::CommandTable& table) {
  table.add_sync("quit_app", param::bind(quit_app_body, param::State<DbState>{"state"}));
}

}  // namespace qm
