#pragma once

#include "ai_service/ai_http_client.h"
#include "cli/batch_and_subtask.h"
#include "cli/cli_error.h"
#include "cli/cli_words.h"

#include <string>

namespace qm::cli {

// Runs one command: reads its words (every "--json" is removed and turns JSON output on),
// makes at most one request and gives the text to print.
CliResult<std::string> execute_cli_with_stdin(const Words& words, const ai_service::AiHttpClient& client,
                                              const StdinReader& read_stdin);

// Reads the process's standard input to its end.
Result<std::string> read_process_stdin();

}  // namespace qm::cli
