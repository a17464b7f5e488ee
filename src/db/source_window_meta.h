#pragma once

#include "support/json_record.h"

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

inline const json::Record<SourceWindowMeta>& json_record(const SourceWindowMeta*) {
  using S = SourceWindowMeta;
  static const json::Record<S> record(
      "SourceWindowMeta",
      {json::field("sourceApp", &S::source_app), json::field("sourceBundleId", &S::source_bundle_id),
       json::field("sourceWindowTitle", &S::source_window_title), json::field("sourcePid", &S::source_pid),
       json::field("sourceCwd", &S::source_cwd)});
  return record;
}

}  // namespace qm
