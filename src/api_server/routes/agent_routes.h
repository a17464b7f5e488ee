/*
 * Declares the handlers that dispatch_route calls for the agent routes, with the session store
 * passed in by reference.
 */
#pragma once

#include "api_server/agents/ai_squad.h"
#include "api_server/routes/task_routes.h"
#include "api_server/transport/api_response.h"

#include <string_view>

namespace qm::api {

ApiResponse list_agents_route(const SharedAiSquad& ai_squad, const QueryMap& query);
ApiResponse agent_event_route(const SharedAiSquad& ai_squad, std::string_view body);

}  // namespace qm::api
