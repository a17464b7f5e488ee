#pragma once

#include "api_server/routes/request_bodies.h"
#include "api_server/shared_handles.h"
#include "api_server/transport/api_response.h"
#include "db/source_window_meta.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm::api {

// Flags a task for the user's attention: the one in the path, or one the store picks.
ApiResponse handle_notify_request(const SharedDb& db, const std::optional<std::string>& task_id,
                                  std::string_view body);

// The source record to hand over, when the body names any of it.
std::optional<SourceWindowMeta> source_record_of(const NotifyBody& body);

}  // namespace qm::api
