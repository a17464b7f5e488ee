#pragma once

#include "api_server/routes/list_answers.h"
#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "api_server/transport/connection.h"

#include <optional>

namespace qm::api {

// The route table: one answer for every request, every fault an error envelope.
ApiResponse dispatch_route(const RouteRequest& request, const SharedDb& db, ListAnswers& list_answers,
                           const SharedAiSquad& ai_squad);

// The answers that need no wait: the health check, and one day's task list while the database
// lock is free. None for every other request, and for the list while another holds the lock.
std::optional<ApiResponse> dispatch_without_waiting(const RouteRequest& request, const SharedDb& db,
                                                    ListAnswers& list_answers);

}  // namespace qm::api
