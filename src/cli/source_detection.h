#pragma once

#include "db/source_window_meta.h"
#include "support/data_dir.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::source_window {

// Where an agent works: the one record the server, the sessions and the notify command share.
using SourceWindowMeta = qm::SourceWindowMeta;

// The variable's value trimmed; nullopt when unset, not UTF-8 or blank.
std::optional<std::string> non_empty_env(const EnvLookup& env, const char* name);

// Detects the terminal or editor from the environment, the working folder (nullopt when it
// cannot be read) and the parent process id. Never fails; always sets the pid.
SourceWindowMeta detect_source_metadata(const EnvLookup& env, const std::optional<std::string>& cwd,
                                        std::int64_t parent_pid);

// The same for this process.
SourceWindowMeta detect_current_source_metadata();

}  // namespace qm::source_window
