#pragma once

#include "support/json_record_fwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// The window an agent works in (terminal or editor), recorded on its task to bring it back.
struct SourceWindowMeta {
  std::optional<std::string> source_app;
  std::optional<std::string> source_bundle_id;
  std::optional<std::string> source_window_title;
  std::optional<std::int64_t> source_pid;
  std::optional<std::string> source_cwd;

  friend bool operator==(const SourceWindowMeta&, const SourceWindowMeta&) = default;
};

const json::Record<SourceWindowMeta>& json_record(const SourceWindowMeta*);

}  // namespace qm
