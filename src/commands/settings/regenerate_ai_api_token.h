#pragma once

#include "api_server/api_server_state.h"
#include "db/db_state.h"
#include "shell/app.h"

#include <memory>

namespace qm::commands {

// Makes and stores a new access token, restarts the local API with it, announces the settings
// and answers the integration information.
Result<json::Text> regenerate_ai_api_token(shell::App& app, const std::shared_ptr<DbState>& state,
                                           const std::shared_ptr<api::ApiServerState>& api);

}  // namespace qm::commands
