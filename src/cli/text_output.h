#pragma once

#include "cli/cli_request.h"
#include "support/json_text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qm::cli {

// JSON for people: two blanks per level, keys in byte order.
std::string pretty_json(const nlohmann::json& value);

// The answer as text mode prints it for the command's kind of output.
std::string render_text(TextOutput kind, const nlohmann::json& answer);

// The compact success envelope of JSON mode.
std::string success_envelope(const nlohmann::json& answer);

// The same two for an answer as the server sent it: passed on as it stands when it is already
// what its generic value writes, else through that value.
std::string pretty_json(const json::Text& answer);
std::string success_envelope(json::Text answer);

}  // namespace qm::cli
