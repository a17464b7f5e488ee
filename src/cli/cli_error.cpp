#include "cli/cli_error.h"

#include <nlohmann/json.hpp>

namespace qm::cli {

std::string CliError::format_output() const {
  if (!json) return "[" + code + "] " + message;
  const nlohmann::json envelope = {{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qm::cli
