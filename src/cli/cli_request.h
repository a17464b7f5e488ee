#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qm::cli {

// How a command's answer is printed in text mode.
enum class TextOutput { Pretty, TaskLines, SummaryLine, StatusLine };

// The one request a command makes, and how its answer is shown.
struct CliRequest {
  std::string method;
  std::string path;
  std::optional<nlohmann::json> body;
  TextOutput output = TextOutput::Pretty;
};

}  // namespace qm::cli
