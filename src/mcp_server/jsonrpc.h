#pragma once

#include "ai_service/ai_http_client.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::mcp_server {

inline constexpr const char* kServerVersion = "0.1.7";
inline constexpr const char* kDefaultProtocolVersion = "2024-11-05";

// One error reply as compact JSON, without the line feed.
std::string jsonrpc_error(nlohmann::json id, std::int64_t code, std::string_view message);

// Answers one input line (already trimmed, not blank); nullopt when it gets no reply.
std::optional<std::string> handle_line(std::string_view line, const ai_service::AiHttpClient& client);

}  // namespace qm::mcp_server
