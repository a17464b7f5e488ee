#pragma once

#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm::api {

using QueryMap = std::map<std::string, std::string>;

ApiResponse list_tasks_route(const SharedDb& db, const QueryMap& query);
ApiResponse create_task_route(const SharedDb& db, std::string_view body);
ApiResponse batch_create_route(const SharedDb& db, std::string_view body);
ApiResponse update_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse complete_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse defer_task_route(const SharedDb& db, const std::string& id, std::string_view body);
ApiResponse delete_task_route(const SharedDb& db, const std::string& id);
ApiResponse restore_task_route(const SharedDb& db, const std::string& id);
ApiResponse add_subtask_route(const SharedDb& db, const std::string& task_id, std::string_view body);
ApiResponse delete_subtask_route(const SharedDb& db, const std::string& id);
ApiResponse toggle_subtask_route(const SharedDb& db, const std::string& id);

// The record of the two deletion routes.
Json deletion_record(const std::string& id);

}  // namespace qm::api
