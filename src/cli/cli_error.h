#pragma once

#include "ai_service/ai_client_error.h"
#include "support/expected.h"

#include <string>

namespace qm::cli {

// An error of the command-line client; `json` is the run's --json switch, which decides how
// and where it is printed.
struct CliError {
  std::string code;
  std::string message;
  bool json = false;

  static CliError invalid_args(std::string message, bool json) {
    return {"INVALID_ARGS", std::move(message), json};
  }
  static CliError from_client(const ai_service::AiClientError& e, bool json) {
    return {e.code, e.message, json};
  }

  // The compact error envelope in JSON mode, else "[code] message".
  std::string format_output() const;
};

template <class T>
using CliResult = Expected<T, CliError>;

}  // namespace qm::cli
