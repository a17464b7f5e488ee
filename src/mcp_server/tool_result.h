#pragma once

#include "ai_service/ai_client_error.h"
#include "support/json_text.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qm::mcp_server {

// A tool result: one text content and the error flag.
nlohmann::json tool_error(std::string_view code, std::string_view message);
// The answer's data as pretty JSON text, or the client's error.
nlohmann::json map_client_result(const ai_service::ClientResult<json::Text>& result);

// The trimmed text under `key`, or the INVALID_PARAMS tool result naming it.
Result<std::string, nlohmann::json> require_str(const nlohmann::json& args, std::string_view key);

// The trimmed text under `key` when it is a string with something left after trimming.
std::optional<std::string> usable_text(const nlohmann::json& args, std::string_view key);

}  // namespace qm::mcp_server
