#pragma once

#include "cli/cli_error.h"
#include "cli/cli_request.h"
#include "cli/cli_words.h"

namespace qm::cli {

// Each reads the words after its command word and builds the request, or reports the first
// faulty word. Nothing here validates task values: the server does.
CliResult<CliRequest> parse_add(const Words& words, bool json);
CliResult<CliRequest> parse_update(const Words& words, bool json);
CliResult<CliRequest> parse_list(const Words& words, bool json);
CliResult<CliRequest> parse_summary(const Words& words, bool json);
CliResult<CliRequest> parse_status(const Words& words, bool json);
CliResult<CliRequest> parse_done(const Words& words, bool json);
CliResult<CliRequest> parse_delete(const Words& words, bool json);
CliResult<CliRequest> parse_restore(const Words& words, bool json);
CliResult<CliRequest> parse_defer(const Words& words, bool json);

struct DoneArgs {
  std::string id;
  bool undo = false;
};
CliResult<DoneArgs> parse_done_args(const Words& words, bool json);

}  // namespace qm::cli
