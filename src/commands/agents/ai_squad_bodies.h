#pragma once

// The agent commands' bodies: each one call into the agent-session store or the local API's
// state, with the events those send reaching the pages.

#include "api_server/agents/ai_squad.h"
#include "api_server/api_server_state.h"
#include "db/db_state.h"
#include "shell/app.h"

#include <memory>
#include <optional>
#include <string>

namespace qm::commands {

using ApiHandle = std::shared_ptr<api::ApiServerState>;

Result<json::Text> upsert_ai_squad_event(shell::App& app, const ApiHandle& api,
                                         const api::AiSquadEventInput& event);
Result<json::Text> list_ai_squad_sessions(shell::App& app, const ApiHandle& api, std::optional<bool> quiet);
Result<json::Text> dismiss_ai_squad_session(shell::App& app, const ApiHandle& api,
                                            const std::string& session_id);
Result<json::Text> detect_local_ai_tools(shell::App& app);
Result<json::Text> get_ai_integration_info(shell::App& app, const std::shared_ptr<DbState>& db,
                                           const ApiHandle& api);

}  // namespace qm::commands
