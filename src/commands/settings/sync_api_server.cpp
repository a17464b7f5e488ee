/*
 * Looks up the API server among the app's states and hands it the settings; no server counts as
 * success.
 */
#include "commands/settings/sync_api_server.h"

#include "api_server/api_server_state.h"

namespace qm::commands {

Status sync_api_server(shell::App& app, const Settings& settings) {
  auto api = app.states().get<api::ApiServerState>();
  if (!api) return ok_status();
  return api->sync(settings);
}

}  // namespace qm::commands
