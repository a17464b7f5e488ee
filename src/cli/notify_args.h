#pragma once

#include "cli/cli_error.h"
#include "cli/cli_request.h"
#include "cli/cli_words.h"
#include "cli/source_detection.h"

#include <functional>

namespace qm::cli {

using SourceDetector = std::function<source_window::SourceWindowMeta()>;

// Reads the words after "notify" into the notify request; detection runs only after a
// successful scan and unless "--no-detect" is given.
CliResult<CliRequest> parse_notify_args(
    const Words& words, bool json,
    const SourceDetector& detect = source_window::detect_current_source_metadata);

}  // namespace qm::cli
