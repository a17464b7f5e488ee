#pragma once

#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "api_server/transport/connection.h"

namespace qm::api {

// The route table: one answer for every request, every fault an error envelope.
ApiResponse dispatch_route(const RouteRequest& request, const SharedDb& db, const SharedAiSquad& ai_squad);

// The health check: its route takes no lock and reads nothing.
bool is_health_check(const HttpRequest& request);

}  // namespace qm::api
