#pragma once

#include "ai_service/ai_client_error.h"
#include "support/json_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::ai_service {

// What the client reads from a response head.
struct ResponseHead {
  std::uint16_t status = 0;
  std::optional<std::uint64_t> content_length;  // the last valid Content-Length line
};

// Parses the head (the bytes before the empty line); fails with "invalid status line: ...".
ClientResult<ResponseHead> parse_response_head(std::string_view head);

// Turns the status and the body into the envelope's data or the client's error.
ClientResult<nlohmann::json> interpret_response(std::uint16_t status, std::string_view body);
// The same with the data as the text the server sent, for a caller that passes it on.
ClientResult<json::Text> interpret_response_text(std::uint16_t status, std::string body);

}  // namespace qm::ai_service
