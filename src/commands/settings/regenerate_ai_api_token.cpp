/*
 * Replaces the stored token, passes the updated settings to the API server, announces them and
 * replies with the integration details.
 */
#include "commands/settings/regenerate_ai_api_token.h"

#include "api_server/agents/integration_info.h"
#include "commands/command_reply.h"
#include "commands/events.h"

namespace qm::commands {

Result<json::Text> regenerate_ai_api_token(shell::App& app, const std::shared_ptr<DbState>& state,
                                           const std::shared_ptr<api::ApiServerState>& api) {
  // The lambda's scope ends the database lock before the server is synced.
  Result<Settings> settings = [&]() -> Result<Settings> {
    auto db = state->lock();
    if (!db) return std::move(db).take_error();
    return (*db)->regenerate_ai_api_token();
  }();
  if (!settings) return std::move(settings).take_error();
  // On failure the new token stays stored, but no event goes out.
  if (Status synced = api->sync(*settings); !synced) return std::move(synced).take_error();
  emit_settings_updated(app, *settings);
  api::ApiStatus status = api->status();
  return reply_value(api::build_ai_integration_info(*settings, status.running, status.port));
}

}  // namespace qm::commands
