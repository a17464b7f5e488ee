/*
 * Renders an error for printing; in JSON mode invalid UTF-8 is replaced, as a strict dump would
 * throw.
 */
#include "cli/cli_error.h"

namespace qm::cli {

std::string CliError::format_output() const {
  if (!json) return format_coded_error(*this);
  return error_envelope(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qm::cli
