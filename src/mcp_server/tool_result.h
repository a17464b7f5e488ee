#pragma once

#include "ai_service/ai_client_error.h"
#include "support/json_text.h"
#include "support/json_writer.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qm::mcp_server {

// A tool result: one text content and the error flag. The text is held as the JSON string that
// carries it, written once: the text of a long list is megabytes.
struct ToolResult {
  std::string quoted_text;
  bool is_error = false;

  std::string text() const;
  // {"content":[{"text":…,"type":"text"}],"isError":…}, keys in byte order.
  void write(json::JsonWriter& w) const;
  nlohmann::json to_json() const;
};

ToolResult tool_error(std::string_view code, std::string_view message);
// The answer's data as pretty JSON text, or the client's error.
ToolResult map_client_result(const ai_service::ClientResult<json::Text>& result);

// The trimmed text under `key`, or the INVALID_PARAMS tool result naming it.
Result<std::string, ToolResult> require_str(const nlohmann::json& args, std::string_view key);

// The trimmed text under `key` when it is a string with something left after trimming.
std::optional<std::string> usable_text(const nlohmann::json& args, std::string_view key);

}  // namespace qm::mcp_server
