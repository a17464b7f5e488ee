#pragma once

#include "cli/cli_error.h"
#include "cli/cli_request.h"
#include "cli/cli_words.h"
#include "support/result.h"

#include <functional>

namespace qm::cli {

// Reads standard input to its end; the system's error text on failure.
using StdinReader = std::function<Result<std::string>()>;

// "batch-add": reads the file (or standard input) and sends its one JSON value unchanged.
CliResult<CliRequest> parse_batch_add(const Words& words, bool json, const StdinReader& read_stdin);

// "subtask add|toggle|delete ...".
CliResult<CliRequest> parse_subtask(const Words& words, bool json);

}  // namespace qm::cli
