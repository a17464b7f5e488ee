#pragma once

#include "support/coded_error.h"
#include "support/result.h"

#include <string>

namespace qm::cli {

// An error of the command-line client; `json` is the run's --json switch, which decides how
// and where it is printed.
struct CliError : CodedError {
  bool json = false;

  static CliError invalid_args(std::string message, bool json) {
    return {{"INVALID_ARGS", std::move(message)}, json};
  }
  static CliError from_client(const CodedError& e, bool json) { return {e, json}; }

  // The compact error envelope in JSON mode, else "[code] message".
  std::string format_output() const;
};

template <class T>
using CliResult = Result<T, CliError>;

}  // namespace qm::cli
