#pragma once

#include "ai_service/ai_http_client.h"
#include "mcp_server/tool_result.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace qm::mcp_server {

// Runs one tool call: checks its arguments, makes at most one request and gives the tool result.
ToolResult dispatch_tool_call(const ai_service::AiHttpClient& client, std::string_view name,
                              const nlohmann::json& args);

}  // namespace qm::mcp_server
