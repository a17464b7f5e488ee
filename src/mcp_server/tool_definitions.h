#pragma once

#include <nlohmann/json.hpp>

namespace qm::mcp_server {

// The tools offered to agents, in their fixed order.
const nlohmann::json& mcp_tool_definitions();

}  // namespace qm::mcp_server
