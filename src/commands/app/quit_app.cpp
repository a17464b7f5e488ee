#include "commands/app/quit_app.h"

namespace qm::commands {

Result<nlohmann::json> quit_app(shell::App& app, const std::shared_ptr<DbState>& state) {
  {
    auto db = state->lock();
    if (db) (void)(*db)->pause_all_running_focus();
  }
  app.exit(0);
  return nlohmann::json(nullptr);
}

}  // namespace qm::commands
