#pragma once

#include "support/result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qm::ai_service {

// Parses a whole text as one JSON value (white space around it allowed); the error is the
// reader's text with its position.
Result<nlohmann::json> parse_json_text(std::string_view text);

// Checks the same without building anything: none when parse_json_text would read the text,
// else its error.
std::optional<std::string> json_text_fault(std::string_view text);

}  // namespace qm::ai_service
