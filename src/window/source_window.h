#pragma once

// Brings an agent's terminal or editor window back to the front. Raise-only: the record comes
// from agents through the local API, so nothing it names is ever started or scripted; an
// existing window is found by process (the recorded one or its ancestors), by window class, or
// by a part of its title; never one of the application's own windows.

#include "db/source_window_meta.h"
#include "shell/app.h"
#include "shell/ports/foreign_windows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::window {

inline constexpr const char* kNoSourceMetadata = "No source window metadata recorded for this task";
inline constexpr const char* kUnableToActivate = "Unable to activate source application";

// The parent of a process, none when it has none or cannot be read.
using ParentLookup = std::function<std::optional<std::int64_t>(std::int64_t pid)>;

// The parent from /proc/<pid>/stat.
std::optional<std::int64_t> proc_parent_pid(std::int64_t pid);

// The window to raise for the record, among `windows`; none when nothing fits. The windows of
// `own_pid` (this application's) never fit.
std::optional<shell::ForeignWindow> find_source_window(const SourceWindowMeta& meta,
                                                       const std::vector<shell::ForeignWindow>& windows,
                                                       const ParentLookup& parent_of, std::int64_t own_pid);

// Finds and activates the window; answers the application's name as recorded, else its bundle
// identifier, else the window's class. Blocking: call from the blocking pool.
Result<std::string> activate_source_window(shell::ForeignWindows& windows, const SourceWindowMeta& meta,
                                           const ParentLookup& parent_of, std::int64_t own_pid);
Result<std::string> activate_source_window(shell::App& app, const SourceWindowMeta& meta);

}  // namespace qm::window
